// The README's pictures of the page: docs/screenshots/web-desktop.png (a desktop window of
// 1280 x 800, the settings and their preview beside the composers), web-tablet.png (a tablet's
// 768 px, the composers over the settings), web-phone.png (a phone's 360 px, the composing part)
// and web-eight.png (the 8-digit section, a right number composed and a wrong one checked in its
// typed field). Run with node after tools/web.sh.

import { join, resolve } from 'node:path';
import { launch, openPage, pick, typeInto } from './harness.mjs';

const out = resolve(new URL('.', import.meta.url).pathname, '../../docs/screenshots');

async function compose(page) {
    await pick(page, 'cmbChars', '4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)');
    await pick(page, 'cmbNumbers', '221***Т');
    await typeInto(page, 'eOwn', '045');
    await page.click('#chkHandBrake');
    await page.click('#randomRadio');
    await typeInto(page, 'patternEdit', '221***Т');
    await typeInto(page, 'countEdit', '24');
    await typeInto(page, 'seedEdit', '7');
    await page.evaluate(() => {
        document.activeElement.blur();
        // The settings from their top, where the typing left them scrolled down.
        document.getElementById('decalSettings').scrollTop = 0;
    });
    // The preview is an image of its own, written after the frame that follows the settings'
    // change and decoded after that.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    await page.$eval('#preview', (image) => image.decode());
}

const session = await launch();
try {
    {
        const { page } = await openPage(session.browser, { viewport: { width: 1280, height: 800 }, fresh: true });
        await compose(page);
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.screenshot({ path: join(out, 'web-desktop.png') });
        await page.close();
    }
    {
        const { page } = await openPage(session.browser, { viewport: { width: 768, height: 1024 } });
        await compose(page);
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.screenshot({ path: join(out, 'web-tablet.png') });
        await page.close();
    }
    {
        const { page } = await openPage(session.browser, {
            viewport: { width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        });
        await compose(page);
        const bottom = await page.$eval('#N5', (section) => {
            window.scrollTo(0, 0);
            return section.getBoundingClientRect().bottom;
        });
        await page.setViewport({
            width: 360,
            height: Math.ceil(bottom) + 8,
            deviceScaleFactor: 2,
            isMobile: true,
            hasTouch: true,
        });
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.screenshot({ path: join(out, 'web-phone.png') });
        await page.close();
    }
    {
        const { page } = await openPage(session.browser, { viewport: { width: 1000, height: 900 } });
        await pick(page, 'eight-cmbKind', '6 — Полувагон');
        await typeInto(page, 'eight-eSerial', '101');
        await typeInto(page, 'eight-typedNumber', '5565013-8');
        await page.evaluate(() => document.activeElement.blur());
        const section = await page.$('#eightWindow');
        await section.screenshot({ path: join(out, 'web-eight.png') });
        await page.close();
    }
} finally {
    await session.close();
}
