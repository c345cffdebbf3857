// What the page tells a reader who cannot see it or cannot run it: a notice at the top when the
// browser lacks what the core needs, and pictures named by the number they show.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { browserSuite, composeSerial, launch, pageUrl, setText, textOf, typeInto, waitLimit } from './harness.mjs';

describe('a browser that cannot run the core', () => {
    let session;
    before(async () => {
        session = await launch();
    });
    after(async () => {
        await session?.close();
    });

    for (const { name, breakIt, says } of [
        {
            name: 'without WebAssembly',
            breakIt: () => {
                delete window.WebAssembly;
            },
            says: /WebAssembly/,
        },
        {
            name: 'whose WebAssembly refuses the core',
            breakIt: () => {
                const refuse = () => Promise.reject(new Error('отказано'));
                WebAssembly.instantiate = refuse;
                WebAssembly.instantiateStreaming = refuse;
            },
            says: /^Страница не смогла запуститься: .*отказано/,
        },
    ]) {
        it(`says at the top what is missing ${name}`, async () => {
            const page = await session.browser.newPage();
            page.setDefaultTimeout(waitLimit);
            try {
                await page.evaluateOnNewDocument(breakIt);
                await page.goto(pageUrl);
                const notice = await page.waitForSelector('#startNotice:not([hidden])');
                assert.match(await notice.evaluate((element) => element.textContent), says);
                // At the top: before the first section of the page, where the reader begins.
                const first = await page.evaluate(() => {
                    const notice = document.getElementById('startNotice');
                    const section = document.querySelector('section');
                    return Boolean(notice.compareDocumentPosition(section) & Node.DOCUMENT_POSITION_FOLLOWING);
                });
                assert.equal(first, true);
                assert.equal(await page.$eval('html', (html) => html.dataset.ready), undefined);
            } finally {
                await page.close();
            }
        });
    }

    it('says at the top that it needs JavaScript where none runs', async () => {
        const page = await session.browser.newPage();
        page.setDefaultTimeout(waitLimit);
        try {
            await page.setJavaScriptEnabled(false);
            await page.goto(pageUrl);
            const got = await page.evaluate(() => {
                const notice = document.getElementById('noScriptNotice');
                const box = notice?.getBoundingClientRect();
                const section = document.querySelector('section').getBoundingClientRect();
                return { text: notice?.textContent, shown: box?.height > 0, above: box?.bottom <= section.top };
            });
            assert.deepEqual(got, { text: 'Для работы страницы нужен JavaScript.', shown: true, above: true });
        } finally {
            await page.close();
        }
    });
});

describe('a browser that cannot decode base64 itself', () => {
    let session;
    before(async () => {
        session = await launch();
    });
    after(async () => {
        await session?.close();
    });

    // Most browsers the page supports lack Uint8Array.fromBase64: the page decodes its core
    // through atob there, and starts as it does elsewhere.
    it('starts the core all the same', async () => {
        const opened = async (breakIt) => {
            const page = await session.browser.newPage();
            page.setDefaultTimeout(waitLimit);
            try {
                await page.setViewport({ width: 900, height: 1000, deviceScaleFactor: 1 });
                await page.evaluateOnNewDocument(breakIt);
                await page.goto(pageUrl);
                await page.waitForSelector('html[data-settled="true"]');
                return await page.evaluate(() => ({
                    notice: document.getElementById('startNotice').hidden,
                    state: document.getElementById('lblState').textContent,
                    picture: document.getElementById('Image2').toDataURL(),
                    decoder: typeof Uint8Array.fromBase64,
                }));
            } finally {
                await page.close();
            }
        };
        const without = await opened(() => {
            delete Uint8Array.fromBase64;
        });
        const usual = await opened(() => {});
        assert.equal(without.decoder, 'undefined');
        assert.equal(without.notice, true);
        assert.deepEqual({ ...without, decoder: '' }, { ...usual, decoder: '' });
    });
});

describe("the pictures' names", () => {
    const web = browserSuite({ fresh: true });
    const nameOf = (page, id) => page.$eval(`#${id}`, (element) => element.getAttribute('aria-label') ?? element.alt);

    it('tell the 7-digit number drawn, and none before it', async () => {
        const { page } = await web.open();
        assert.doesNotMatch(await nameOf(page, 'Image2'), /\d/);
        await composeSerial(page, '123', '200-1230');
        assert.equal(await nameOf(page, 'Image2'), 'Номер 200-1230');
        await typeInto(page, 'eInn', '2201234');
        await page.click('#N7');
        assert.equal(await nameOf(page, 'Image2'), 'Номер 220-1234');
    });

    it('tell the 8-digit number drawn', async () => {
        const { page } = await web.open();
        await typeInto(page, 'eight-typedNumber', '5565 0139');
        await page.keyboard.press('Enter');
        assert.equal(await nameOf(page, 'eight-picture'), 'Номер 5565013-9');
    });

    it("tell the sheet's page shown and how many there are", async () => {
        const { page } = await web.open();
        await composeSerial(page, '123', '200-1230');
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '20');
        await setText(page, 'copiesSpin', '100');
        const pages = Number(/на (\d+) лист/.exec(await textOf(page, 'pagesLabel'))?.[1]);
        assert.ok(pages > 3, await textOf(page, 'pagesLabel'));
        await page.waitForFunction((pages) => document.getElementById('preview').alt === `Лист 1 из ${pages}`, {}, pages);
        await setText(page, 'pageSpin', '3');
        await page.waitForFunction((pages) => document.getElementById('preview').alt === `Лист 3 из ${pages}`, {}, pages);
        // A sheet gone leaves no page to name.
        await setText(page, 'heightEdit', 'abc');
        await page.waitForFunction(() => !/\d/.test(document.getElementById('preview').alt));
    });
});
