// The page's figures in headless Chromium: the file's size, the time from opening the file to a
// usable page, and from a keystroke in the serial (of the main window's section and of the
// 8-digit one) to the new picture; then with a list of 100,000 numbers kept in the settings, the
// time to a usable page, a keystroke in the list and the preparation of its printing. Prints one
// line a figure; run with node after tools/web.sh and the dev build (for the command line's
// numbers). Not a test: the figures depend on the machine.

import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { cliPath, launch, openPage, pagePath } from './harness.mjs';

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

    // Two lists of 100,000 lines: 8-digit numbers the table has, and 7-digit numbers of which
    // most fit no template, each of which the settings name in a line of their own.
    const lineCount = 100000;
    const known = execFileSync(cliPath, ['numbers', '2*******', '--count', String(lineCount), '--seed', '1'], {
        encoding: 'utf8',
        maxBuffer: 1 << 26,
    });
    let state = 1;
    const doubtful = Array.from({ length: lineCount }, () => {
        state = (state * 48271) % 2147483647;
        return String(1000000 + (state % 9000000));
    }).join('\n');
    const longLists = [];
    for (const [name, list, rounds] of [
        ['known 8-digit numbers', known, 5],
        ['7-digit numbers mostly of no template', `${doubtful}\n`, 3],
    ]) {
        const { page: listPage } = await openPage(session.browser, { fresh: true });
        await listPage.evaluate((list) => {
            localStorage.setItem('vagonum.decals', JSON.stringify({ source: 'list', list }));
        }, list);
        const ready = [];
        for (let i = 0; i < rounds; ++i) {
            await listPage.reload();
            await listPage.waitForSelector('html[data-ready="true"]', { timeout: 120000 });
            ready.push(await listPage.evaluate(() => performance.getEntriesByName('vagonum-ready')[0].startTime));
        }
        // Keys pressed at the end of the list, Backspace and Enter in turn, so that it stays the
        // same list: from the key to the input event (the browser's own editing of the field),
        // to the end of the page's handling of it, and to the frame after.
        await listPage.evaluate(() => {
            const edit = document.getElementById('listEdit');
            edit.focus();
            edit.setSelectionRange(edit.value.length, edit.value.length);
            window.keyTimes = [];
            let pressed = 0;
            let edited = 0;
            edit.addEventListener('keydown', () => (pressed = performance.now()), true);
            edit.addEventListener('input', () => (edited = performance.now()), true);
            document.addEventListener('input', () => {
                const handled = performance.now();
                requestAnimationFrame(() =>
                    setTimeout(() => {
                        window.keyTimes.push([edited - pressed, handled - pressed, performance.now() - pressed]);
                    }, 0),
                );
            });
        });
        for (let i = 0; i < 2 * rounds; ++i) {
            await listPage.keyboard.press(i % 2 === 0 ? 'Backspace' : 'Enter');
            await listPage.waitForFunction((count) => window.keyTimes.length === count, { timeout: 60000 }, i + 1);
        }
        const keyTimes = await listPage.evaluate(() => window.keyTimes);
        const edited = keyTimes.map(([time]) => time);
        const keystroke = keyTimes.map(([, time]) => time);
        const settled = keyTimes.map(([, , time]) => time);
        const printing = [];
        for (let i = 0; i < rounds; ++i) {
            printing.push(
                // From the click to the print dialog, the pages made afresh each round: the
                // page makes them a few at a time.
                await listPage.evaluate(() => {
                    // A field whose typing chooses nothing: typing the seed would choose the
                    // random numbers over the list.
                    const field = document.getElementById('marginEdit');
                    field.dispatchEvent(new Event('input', { bubbles: true }));
                    return new Promise((resolve) => {
                        const start = performance.now();
                        window.print = () => resolve(performance.now() - start);
                        document.getElementById('printButton').click();
                    });
                }),
            );
        }
        const pages = await listPage.evaluate(() => document.getElementById('printSheet').children.length);
        await listPage.close();
        longLists.push({ name, rounds, ready, edited, keystroke, settled, printing, pages });
    }

    console.log(`file size: ${statSync(pagePath).size} bytes`);
    console.log(`open to usable: median ${median(opening).toFixed(1)} ms, worst ${Math.max(...opening).toFixed(1)} ms of ${runs}`);
    console.log(`keystroke to picture drawn: median ${median(typing).toFixed(2)} ms, worst ${Math.max(...typing).toFixed(2)} ms of 200`);
    console.log(`8-digit serial keystroke to picture drawn: median ${median(typingEight).toFixed(2)} ms, worst ${Math.max(...typingEight).toFixed(2)} ms of 200`);
    console.log(`A4 preview of ${preview.text}: planned and written in median ${median(preview.planned).toFixed(1)} ms, shown in median ${median(preview.shown).toFixed(1)} ms, worst ${Math.max(...preview.shown).toFixed(1)} ms of 30`);
    for (const { name, rounds, ready, edited, keystroke, settled, printing, pages } of longLists) {
        console.log(`${lineCount} lines of ${name}: open to usable median ${median(ready).toFixed(0)} ms of ${rounds}; a key in the list edited by the browser in median ${median(edited).toFixed(0)} ms, handled by the page ${median(keystroke).toFixed(0)} ms after the key, next frame after ${median(settled).toFixed(0)} ms, worst ${Math.max(...settled).toFixed(0)} ms of ${2 * rounds}; print of ${pages} pages prepared in median ${median(printing).toFixed(0)} ms of ${rounds}`);
    }
} finally {
    await session.close();
}
