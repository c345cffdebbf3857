// The page's figures in headless Chromium: the file's size; the time from opening the file to a
// usable page; from a keystroke in the serial (of the main window's section and of the 8-digit
// one) and in a list of 100 numbers for the decals to the next frame; the redrawn preview of an A4
// sheet of them. All of these once as the machine runs and once with the page's processor slowed
// four times (DevTools' throttling), as on a slow laptop. Then with a list of 100,000 numbers kept
// in the settings, the time to a usable page, a keystroke in the list and the preparation of its
// printing. Prints one line a figure; run with node after tools/web.sh and the dev build (for the
// command line's numbers; `--short` leaves out the long lists). Not a test: the figures depend on
// the machine.

import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { cliPath, launch, openPage, pageUrl, pagePath, waitLimit } from './harness.mjs';

const runs = 15;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// A new tab whose processor is `slowdown` times slower, opened on the page with the settings of
// `list` (none: as they are) and left until it is usable. The slowdown is set before the page
// loads, so that its start is slowed as well.
async function openSlowed(browser, slowdown, list) {
    const page = await browser.newPage();
    // Keys go to the tab in front only.
    await page.bringToFront();
    page.setDefaultTimeout(8 * waitLimit);
    await page.setViewport({ width: 900, height: 1000, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready="true"]');
    if (list !== undefined) {
        await page.evaluate((list) => {
            localStorage.setItem('vagonum.decals', JSON.stringify({ source: 'list', list, paperChoice: 'A4' }));
        }, list);
        await page.reload();
        await page.waitForSelector('html[data-ready="true"]');
    }
    return page;
}

// Keys pressed in the field `id`, its text first set to `text` with the caret at its end, each
// key of `keys` in turn `count` times over. For each key: the page's work up to the frame that
// shows it, that is from the key to the end of the page's handling of its input event (the
// browser's own editing of the field included) and the frame's own work (from its animation
// callbacks to the task after it); and the time from the key to the end of that frame, which
// adds the wait for the screen's refresh. Each key is pressed once the page has settled after the
// one before, so that it is measured alone.
async function pressKeys(page, id, text, keys, count) {
    await page.evaluate(
        (id, text) => {
            const edit = document.getElementById(id);
            edit.focus();
            edit.value = text;
            edit.dispatchEvent(new Event('input', { bubbles: true }));
            edit.setSelectionRange(text.length, text.length);
            window.keyTimes = [];
            // The listeners of the field before are taken away.
            window.keyListening?.abort();
            window.keyListening = new AbortController();
            const { signal } = window.keyListening;
            // Only the first input event after a key is the key's: the page may send more.
            let pressed = null;
            edit.addEventListener('keydown', (event) => (pressed = event.timeStamp), { capture: true, signal });
            document.addEventListener('input', () => {
                if (pressed === null) {
                    return;
                }
                const handled = performance.now();
                const key = pressed;
                pressed = null;
                requestAnimationFrame(() => {
                    const framed = performance.now();
                    setTimeout(() => {
                        const shown = performance.now();
                        window.keyTimes.push([handled - key + (shown - framed), shown - key]);
                    }, 0);
                });
            }, { signal });
        },
        id,
        text,
    );
    // The caret is put back at the end each time: a field the page fills anew may have lost it.
    const settle = () =>
        page.evaluate(
            (id) =>
                new Promise((resolve) =>
                    requestAnimationFrame(() =>
                        setTimeout(
                            () =>
                                requestIdleCallback(() => {
                                    const edit = document.getElementById(id);
                                    edit.setSelectionRange(edit.value.length, edit.value.length);
                                    resolve();
                                }, { timeout: 2000 }),
                            0,
                        ),
                    ),
                ),
            id,
        );
    await settle();
    for (let i = 0; i < count; ++i) {
        await page.keyboard.press(keys[i % keys.length]);
        await page.waitForFunction((count) => window.keyTimes.length === count, {}, i + 1);
        await settle();
    }
    const times = await page.evaluate(() => window.keyTimes);
    return { work: times.map(([time]) => time), frame: times.map(([, time]) => time) };
}

// The preview of an A4 sheet of 100 H0 numbers, redrawn for another seed: from the change to the
// image decoded and laid out.
function redrawPreview(page, count) {
    return page.evaluate(async (count) => {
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
    }, count);
}

// The figures of the page and of a short list of numbers with the processor `slowdown` times
// slower, printed with `said` after each.
async function measure(browser, slowdown, said) {
    const opening = [];
    for (let i = 0; i < runs; ++i) {
        const page = await openSlowed(browser, slowdown);
        opening.push(await page.evaluate(() => performance.getEntriesByName('vagonum-ready')[0].startTime));
        await page.close();
    }
    const page = await openSlowed(browser, slowdown);
    const digits = ['Backspace', 'Digit4', 'Backspace', 'Digit7'];
    const typing = await pressKeys(page, 'eOwn', '12', digits, 100);
    // The covered wagon's serial takes every digit at its three places.
    const typingEight = await pressKeys(page, 'eight-eSerial', '12', digits, 100);
    const preview = await redrawPreview(page, 30);
    await page.close();

    // A list of 100 numbers for the decals, a line added and taken away at its end.
    const list = `${Array.from({ length: 100 }, (_, i) => `220-${1000 + 7 * i}`).join('\n')}\n`;
    const listPage = await openSlowed(browser, slowdown, list);
    const typingList = await pressKeys(listPage, 'listEdit', list, ['Digit2', 'Backspace', 'Enter', 'Backspace'], 100);
    await listPage.close();

    console.log(`open to usable${said}: median ${median(opening).toFixed(1)} ms, worst ${Math.max(...opening).toFixed(1)} ms of ${runs}`);
    for (const [what, { work, frame }] of [
        ['serial', typing],
        ['8-digit serial', typingEight],
        ['list of 100 numbers', typingList],
    ]) {
        console.log(`keystroke in the ${what}${said}: the page's work to the next frame median ${median(work).toFixed(2)} ms, worst ${Math.max(...work).toFixed(2)} ms; the frame shown after median ${median(frame).toFixed(1)} ms, worst ${Math.max(...frame).toFixed(1)} ms of ${work.length}`);
    }
    console.log(`A4 preview of ${preview.text}${said}: planned and written in median ${median(preview.planned).toFixed(1)} ms, shown in median ${median(preview.shown).toFixed(1)} ms, worst ${Math.max(...preview.shown).toFixed(1)} ms of 30`);
}

const session = await launch();
try {
    console.log(`file size: ${statSync(pagePath).size} bytes`);
    await measure(session.browser, 1, '');
    await measure(session.browser, 4, ' (processor 4× slower)');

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
    const lists = [
        ['known 8-digit numbers', known, 5],
        ['7-digit numbers mostly of no template', `${doubtful}\n`, 3],
    ];
    for (const [name, list, rounds] of process.argv.includes('--short') ? [] : lists) {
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
        // The browser's own print command: right after a change, when its handler makes every
        // page, and once the page has made them ahead, in slices while idle.
        const menuPrint = (ahead) =>
            listPage.evaluate(async (ahead) => {
                const field = document.getElementById('seedEdit');
                field.dispatchEvent(new Event('input', { bubbles: true }));
                const sheet = document.getElementById('printSheet');
                const began = performance.now();
                // The longest task of the making ahead, watched once the change and its preview
                // are done with (the list's sheet is the same for another seed).
                let longest = 0;
                const observer = new PerformanceObserver((list) => {
                    longest = Math.max(longest, ...list.getEntries().map((task) => task.duration));
                });
                for (let frames = 0; frames < 2; ++frames) {
                    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
                }
                observer.observe({ type: 'longtask' });
                while (ahead && sheet.dataset.complete !== 'true') {
                    await new Promise((resolve) => setTimeout(resolve, 50));
                }
                const madeAhead = performance.now() - began;
                const start = performance.now();
                window.dispatchEvent(new Event('beforeprint'));
                const handled = performance.now() - start;
                observer.disconnect();
                return { handled, madeAhead, longest };
            }, ahead);
        const menuAtOnce = [];
        const menuAhead = [];
        for (let i = 0; i < rounds; ++i) {
            menuAtOnce.push(await menuPrint(false));
            menuAhead.push(await menuPrint(true));
        }
        await listPage.close();
        longLists.push({ name, rounds, ready, edited, keystroke, settled, printing, pages, menuAtOnce, menuAhead });
    }

    for (const { name, rounds, ready, edited, keystroke, settled, printing, pages, menuAtOnce, menuAhead } of longLists) {
        console.log(`${lineCount} lines of ${name}: open to usable median ${median(ready).toFixed(0)} ms of ${rounds}; a key in the list edited by the browser in median ${median(edited).toFixed(0)} ms, handled by the page ${median(keystroke).toFixed(0)} ms after the key, next frame after ${median(settled).toFixed(0)} ms, worst ${Math.max(...settled).toFixed(0)} ms of ${2 * rounds}; print of ${pages} pages prepared in median ${median(printing).toFixed(0)} ms of ${rounds}`);
        console.log(`${lineCount} lines of ${name}: the browser's print command right after a change handled in median ${median(menuAtOnce.map((run) => run.handled)).toFixed(0)} ms; once the pages are made ahead (in median ${median(menuAhead.map((run) => run.madeAhead)).toFixed(0)} ms, its longest task ${Math.max(...menuAhead.map((run) => run.longest)).toFixed(0)} ms) in median ${median(menuAhead.map((run) => run.handled)).toFixed(1)} ms of ${rounds}`);
    }
} finally {
    await session.close();
}
