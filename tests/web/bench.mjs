// The page's figures in headless Chromium: the file's size, the time from opening the file to a
// usable page, and from a keystroke in the serial to the new picture. Prints one line a figure;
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
    const typing = await page.evaluate(async (count) => {
        const edit = document.getElementById('eOwn');
        const handled = [];
        for (let i = 0; i < count; ++i) {
            edit.value = String(100 + i);
            const start = performance.now();
            edit.dispatchEvent(new InputEvent('input', { bubbles: true, data: edit.value.at(-1) }));
            handled.push(performance.now() - start);
            await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        return handled;
    }, 200);
    await page.close();

    console.log(`file size: ${statSync(pagePath).size} bytes`);
    console.log(`open to usable: median ${median(opening).toFixed(1)} ms, worst ${Math.max(...opening).toFixed(1)} ms of ${runs}`);
    console.log(`keystroke to picture drawn: median ${median(typing).toFixed(2)} ms, worst ${Math.max(...typing).toFixed(2)} ms of 200`);
} finally {
    await session.close();
}
