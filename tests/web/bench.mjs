// The page's figures in headless Chromium: the file's size, the time from opening the file to a
// usable page, and from a keystroke in the serial (of the main window's section and of the
// 8-digit one) to the new picture. Prints one line a figure;
// run with node after tools/web.sh. Not a test: the figures depend on the machine.

import { statSync } from 'node:fs';
import { launch, openPage, pagePath } from './harness.mjs';

const runs = 15;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const session = await launch();
try {
    const opening = [];
    for (let i = 0; i < runs; ++i) {
        const { page } = await openPage(session.browser);
        opening.push(
            await page.evaluate(() => performance.getEntriesByName('vagonum-ready')[0].startTime),
        );
        await page.close();
    }

    const { page } = await openPage(session.browser);
    // Each serial typed as the last key of it is: the input event's handler draws the picture
    // before it returns. (The frame that shows it follows at the screen's next refresh.)
    const typeSerial = (id) =>
        page.evaluate(
            async (count, id) => {
                const edit = document.getElementById(id);
                const handled = [];
                for (let i = 0; i < count; ++i) {
                    edit.value = String(100 + i);
                    const start = performance.now();
                    edit.dispatchEvent(new InputEvent('input', { bubbles: true, data: edit.value.at(-1) }));
                    handled.push(performance.now() - start);
                    await new Promise((resolve) => requestAnimationFrame(resolve));
                }
                return handled;
            },
            200,
            id,
        );
    const typing = await typeSerial('eOwn');
    // The covered wagon's serial takes every digit at its three places.
    const typingEight = await typeSerial('eight-eSerial');

    // The preview of an A4 sheet of 100 H0 numbers, redrawn for another seed: the plan and the
    // SVG in the handler, then the image decoded and laid out.
    const preview = await page.evaluate(async (count) => {
        const set = (id, value) => {
            const field = document.getElementById(id);
            field.value = value;
            field.dispatchEvent(new Event('input', { bubbles: true }));
        };
        document.getElementById('randomRadio').click();
        set('patternEdit', '220***Т');
        set('countEdit', '100');
        const image = document.getElementById('preview');
        const planned = [];
        const shown = [];
        for (let i = 0; i < count; ++i) {
            const loaded = new Promise((resolve) => image.addEventListener('load', resolve, { once: true }));
            const start = performance.now();
            set('seedEdit', String(i + 1));
            planned.push(performance.now() - start);
            await loaded;
            await image.decode();
            shown.push(performance.now() - start);
        }
        return { planned, shown, text: document.getElementById('pagesLabel').textContent };
    }, 30);
    await page.close();

    console.log(`file size: ${statSync(pagePath).size} bytes`);
    console.log(`open to usable: median ${median(opening).toFixed(1)} ms, worst ${Math.max(...opening).toFixed(1)} ms of ${runs}`);
    console.log(`keystroke to picture drawn: median ${median(typing).toFixed(2)} ms, worst ${Math.max(...typing).toFixed(2)} ms of 200`);
    console.log(`8-digit serial keystroke to picture drawn: median ${median(typingEight).toFixed(2)} ms, worst ${Math.max(...typingEight).toFixed(2)} ms of 200`);
    console.log(`A4 preview of ${preview.text}: planned and written in median ${median(preview.planned).toFixed(1)} ms, shown in median ${median(preview.shown).toFixed(1)} ms, worst ${Math.max(...preview.shown).toFixed(1)} ms of 30`);
} finally {
    await session.close();
}
