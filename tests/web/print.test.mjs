// Printing the decals through the browser: the PDF Chromium prints has the sheet's paper, and at
// 1200 dpi its digits stand where and as tall as in the command line's PDF, within one pixel.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, it } from 'node:test';
import { browserSuite, cliPath, composeSerial, pick, skipWithout, typeInto } from './harness.mjs';

// The printed PDF is read with poppler's tools.
const onPath = (name) =>
    (process.env.PATH ?? '').split(':').map((dir) => join(dir, name)).find((file) => existsSync(file)) ?? '';
skipWithout({ 'pdftoppm (poppler-utils)': onPath('pdftoppm'), 'pdfinfo (poppler-utils)': onPath('pdfinfo') });

const web = browserSuite({ fresh: true });
let page;
let work;

// Each test begins from the default settings at the working number 200-1230, with a folder of its
// own for the PDF files.
async function open() {
    work = mkdtempSync(join(tmpdir(), 'vagonum-print-'));
    ({ page } = await web.open());
    await composeSerial(page, '123', '200-1230');
}
afterEach(() => {
    rmSync(work, { recursive: true, force: true });
});

// The page's size in points, as pdfinfo gives it, and how many pages there are.
function pdfPages(file) {
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    const [, width, height] = info.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
    const [, pages] = info.match(/Pages:\s+(\d+)/);
    return { width: Number(width), height: Number(height), pages: Number(pages) };
}

// The box of the dark pixels in the top `rows` rows of the first page rendered at 1200 dpi.
function inkBox(file, rows) {
    const base = join(work, `render-${Math.random().toString(36).slice(2)}`);
    execFileSync('pdftoppm', ['-r', '1200', '-gray', '-f', '1', '-l', '1', '-singlefile',
        '-x', '0', '-y', '0', '-W', '4000', '-H', String(rows), file, base]);
    const pgm = readFileSync(`${base}.pgm`);
    const header = pgm.toString('latin1', 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
    const [width, height] = [Number(header[1]), Number(header[2])];
    const data = pgm.subarray(header[0].length);
    const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            if (data[y * width + x] < 128) {
                box.left = Math.min(box.left, x);
                box.top = Math.min(box.top, y);
                box.right = Math.max(box.right, x + 1);
                box.bottom = Math.max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

async function printedPdf() {
    // The browser's own print dialog cannot be answered headless; the PDF is what it prints.
    await page.evaluate(() => {
        window.print = () => {
            document.documentElement.dataset.printed = 'true';
        };
    });
    await page.click('#printButton');
    await page.waitForSelector('html[data-printed="true"]');
    const file = join(work, 'printed.pdf');
    writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    return file;
}

// Fails unless the PDF `printed` has one page of the paper and the digits of the command line's
// PDF for `cli` (the arguments after the number 2001230), seen in its top `decalRows` rows.
function assertPrintedAs(printed, cli, decalRows) {
    const reference = join(work, 'reference.pdf');
    execFileSync(cliPath, ['export', '2001230', ...cli, '-o', reference]);
    const got = pdfPages(printed);
    const expected = pdfPages(reference);
    assert.equal(got.pages, expected.pages);
    assert.ok(Math.abs(got.width - expected.width) < 0.5, `${got.width} pt against ${expected.width}`);
    assert.ok(Math.abs(got.height - expected.height) < 0.5, `${got.height} pt against ${expected.height}`);
    assert.deepEqual(inkBox(printed, decalRows), inkBox(reference, decalRows));
}

// The PDF of the browser's own print command, as the menu's would print.
async function browserPrintedPdf() {
    const file = join(work, `menu-${Math.random().toString(36).slice(2)}.pdf`);
    writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    return file;
}

// Records in the page, until its print dialog is asked for, every text the print state shows and
// how many tasks of the page's own ran meanwhile; `window.printed` then holds them with the number
// of print pages and the number of pages the settings say.
async function recordPrint() {
    await page.evaluate(() => {
        const record = { texts: [], ticks: 0 };
        window.printed = null;
        new MutationObserver(() => record.texts.push(document.getElementById('printState').textContent))
            .observe(document.getElementById('printState'), { childList: true, characterData: true, subtree: true });
        let running = true;
        const tick = () => {
            if (running) {
                record.ticks += 1;
                setTimeout(tick, 0);
            }
        };
        window.startTicks = () => setTimeout(tick, 0);
        window.print = () => {
            running = false;
            window.printed = {
                ...record,
                pages: document.getElementById('printSheet').childElementCount,
                label: document.getElementById('pagesLabel').textContent,
            };
        };
    });
}

function printedRecord() {
    return page.waitForFunction(() => window.printed).then((handle) => handle.jsonValue());
}

describe("the browser's own print command", () => {
    it('prints the sheet as it is before the button is ever clicked', async () => {
        await open();
        assertPrintedAs(await browserPrintedPdf(), ['--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'], 700);
    });

    it('prints the sheet as it is after a change of the settings since the last print', async () => {
        await open();
        await printedPdf();
        await page.click('#heightRadio');
        await typeInto(page, 'heightEdit', '12');
        await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
        assertPrintedAs(await browserPrintedPdf(), ['--height', '12', '--paper', 'A5'], 1200);
    });

    it('prints through the preparation of the button at Ctrl+P', async () => {
        await open();
        await recordPrint();
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyP');
        await page.keyboard.up('Control');
        const printed = await printedRecord();
        assert.equal(printed.pages, 1);
    });
});

describe('preparing a print of many pages', () => {
    it('says how far it has come and lets the page run meanwhile', async () => {
        await open();
        await page.click('#heightRadio');
        await typeInto(page, 'heightEdit', '20');
        await recordPrint();
        // The sheet changes right before the click, so that none of its pages is made ahead.
        await page.evaluate(() => {
            window.startTicks();
            const copies = document.getElementById('copiesSpin');
            copies.value = '100';
            copies.dispatchEvent(new Event('input', { bubbles: true }));
            document.getElementById('printButton').click();
        });
        const printed = await printedRecord();
        const pages = Number(printed.label.match(/на (\d+) листах/)[1]);
        assert.ok(pages > 2);
        assert.equal(printed.pages, pages);
        assert.ok(printed.texts.includes(`Готовится печать: 0 из ${pages} листов…`), printed.texts.join(' | '));
        assert.ok(printed.ticks > 0, 'no task of the page ran while the print was prepared');
        assert.equal(await page.$eval('#printState', (state) => state.textContent), '');
        assert.equal(await page.$eval('#printButton', (button) => button.disabled), false);
    });

    it('prints the settings changed while it runs', async () => {
        await open();
        await page.click('#heightRadio');
        await typeInto(page, 'heightEdit', '20');
        await recordPrint();
        // The change comes once the preparation of a sheet just changed has begun, before its
        // first page.
        await page.evaluate(() => {
            const copies = document.getElementById('copiesSpin');
            copies.value = '40';
            copies.dispatchEvent(new Event('input', { bubbles: true }));
            document.getElementById('printButton').click();
            copies.value = '100';
            copies.dispatchEvent(new Event('input', { bubbles: true }));
        });
        const printed = await printedRecord();
        assert.match(printed.label, /^100 наклеек/);
        const pages = Number(printed.label.match(/на (\d+) листах/)[1]);
        assert.equal(printed.pages, pages);
    });
});

// Resolves once the print pages of the sheet as it is are all made ahead by the page itself, as
// many as the sheet's pages.
async function madeAhead() {
    await page.waitForSelector('#printSheet[data-complete="true"]');
    const pages = Number((await page.$eval('#pagesLabel', (label) => label.textContent)).match(/на (\d+) лист/)[1]);
    assert.equal(await page.$eval('#printSheet', (sheet) => sheet.childElementCount), pages);
}

describe('the print pages made ahead', () => {
    it('prints the new sheet when the print command comes right after a change', async () => {
        await open();
        await page.click('#heightRadio');
        await typeInto(page, 'heightEdit', '20');
        await typeInto(page, 'copiesSpin', '30');
        await madeAhead();
        // The pages made ahead are of 30 decals of 20 mm; the print command comes before any
        // page of the new sheet could be made.
        const pdf = page.evaluate(() => {
            const set = (id, value) => {
                const field = document.getElementById(id);
                field.value = value;
                field.dispatchEvent(new Event('input', { bubbles: true }));
            };
            set('heightEdit', '12');
            set('copiesSpin', '100');
        }).then(() => browserPrintedPdf());
        assertPrintedAs(await pdf, ['--height', '12', '--copies', '100', '--paper', 'A4'], 700);
    });

    it('makes them in slices that leave the keys answered', async () => {
        await open();
        // With the processor slowed, a sheet of some hundred pages made at once would hold the page far
        // longer than the 50 ms of a long task.
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        try {
            await page.click('#randomRadio');
            await typeInto(page, 'patternEdit', '220****');
            await page.click('#heightRadio');
            await typeInto(page, 'heightEdit', '20');
            await madeAhead();
            await page.evaluate(() => {
                window.longTasks = [];
                const count = document.getElementById('countEdit');
                count.value = '1000';
                count.dispatchEvent(new Event('input', { bubbles: true }));
                // Watched from the next task on: the change itself is no part of the preparation.
                setTimeout(() =>
                    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((task) => task.duration)))
                        .observe({ type: 'longtask' }),
                );
            });
            const pages = await page.$eval('#pagesLabel', (label) => label.textContent);
            assert.ok(Number(/на (\d+) листах/.exec(pages)?.[1]) >= 90, pages);
            await page.focus('#eInn');
            await page.keyboard.type('220123');
            await madeAhead();
            assert.deepEqual(await page.evaluate(() => window.longTasks), []);
            assert.equal(await page.$eval('#eInn', (field) => field.value), '220123');
        } finally {
            await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
            await cdp.detach();
        }
    });
});

describe('printing the decals', () => {
    for (const { name, set, cli, paper, decalRows } of [
        {
            name: 'an A4 sheet at H0',
            set: async () => {},
            cli: ['--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'],
            paper: { width: 595.28, height: 841.89, pages: 1 },
            decalRows: 700,
        },
        {
            name: 'an A5 sheet of 12 mm digits',
            set: async () => {
                await page.click('#heightRadio');
                await typeInto(page, 'heightEdit', '12');
                await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
            },
            cli: ['--height', '12', '--paper', 'A5'],
            paper: { width: 419.53, height: 595.28, pages: 1 },
            decalRows: 1200,
        },
        {
            name: 'a page the size of the decal',
            set: () => pick(page, 'paperCombo', 'По размеру наклейки (один номер)'),
            cli: ['--scale', 'H0', '--prototype-height', '200'],
            decalRows: 400,
        },
    ]) {
        it(`prints ${name} at true size`, async () => {
            await open();
            await set();
            const printed = await printedPdf();
            const reference = join(work, 'reference.pdf');
            execFileSync(cliPath, ['export', '2001230', ...cli, '-o', reference]);

            const got = pdfPages(printed);
            assert.equal(got.pages, 1);
            // The paper as the command line's PDF has it (a page of no standard size rounded up
            // to whole points), within the fraction of a point Chromium keeps page sizes to.
            const expectedPaper = pdfPages(reference);
            assert.ok(Math.abs(got.width - expectedPaper.width) < 0.5, `${got.width} pt against ${expectedPaper.width}`);
            assert.ok(Math.abs(got.height - expectedPaper.height) < 0.5, `${got.height} pt against ${expectedPaper.height}`);
            if (paper !== undefined) {
                assert.ok(Math.abs(got.width - paper.width) < 0.5, `${got.width} pt wide`);
                assert.ok(Math.abs(got.height - paper.height) < 0.5, `${got.height} pt high`);
            }

            // The digits at 1200 dpi where the command line's are, and as tall and wide, within a
            // pixel.
            const digits = inkBox(printed, decalRows);
            const expected = inkBox(reference, decalRows);
            const height = (box) => box.bottom - box.top;
            assert.ok(Math.abs(height(digits) - height(expected)) <= 1, `${height(digits)} px high against ${height(expected)}`);
            assert.ok(Math.abs(digits.left - expected.left) <= 1, `left ${digits.left} against ${expected.left}`);
            assert.ok(Math.abs(digits.top - expected.top) <= 1, `top ${digits.top} against ${expected.top}`);
            assert.ok(Math.abs(digits.right - expected.right) <= 1, `right ${digits.right} against ${expected.right}`);
        });
    }

    it('prints every page of a sheet, each on its paper', async () => {
        await open();
        await page.click('#heightRadio');
        await typeInto(page, 'heightEdit', '20');
        await typeInto(page, 'copiesSpin', '30');
        const reference = join(work, 'reference.pdf');
        execFileSync(cliPath, ['export', '2001230', '--height', '20', '--copies', '30', '--paper', 'A4', '-o', reference]);
        const got = pdfPages(await printedPdf());
        assert.equal(got.pages, pdfPages(reference).pages);
        assert.ok(got.pages > 1);
        assert.ok(Math.abs(got.height - 841.89) < 0.5);
    });
});
