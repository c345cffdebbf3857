// The decals: the settings planned by the core, the SVG pages downloaded byte for byte as the
// command line's `export` writes them and the PNG pages decoding to its pixels, the settings'
// faults answered in the page, and the settings kept for the next visit.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { browserSuite, cliExport, cliPath, composeSerial, palettePng, pick, pngInflated, setText, textOf, typeInto, within } from './harness.mjs';

// Each test begins from the default settings.
const web = browserSuite({ downloads: true, fresh: true, viewport: { width: 1000, height: 1400 } });
let page;

async function open() {
    ({ page } = await web.open());
}

async function setChecked(id, on) {
    if ((await page.$eval(`#${id}`, (box) => box.checked)) !== on) {
        await page.click(`#${id}`);
    }
}

// Each row sets the page's settings from the defaults (the working number 200-1230 on A4 at H0
// from 200 mm) and names the command line's arguments for the same sheet, and the file's name
// where it is not that of the defaults.
const sheets = [
    {
        name: 'the working number on A4 at a scale',
        set: async () => {},
        cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'],
    },
    {
        name: 'knock-out, mirrored, coloured copies with labels on A5, places skipped',
        set: async () => {
            await page.click('#heightRadio');
            await setText(page, 'heightEdit', '4');
            await setChecked('knockOutCheck', true);
            await setChecked('mirrorCheck', true);
            await setText(page, 'inkEdit', '#8B1A1A');
            await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
            await setText(page, 'marginEdit', '5');
            await setText(page, 'gapEdit', '3,5');
            await setChecked('labelsCheck', true);
            await setText(page, 'copiesSpin', '3');
            await setText(page, 'skipSpin', '2');
        },
        cli: ['2001230', '--height', '4', '--invert', '--mirror', '--ink', '8B1A1A', '--paper', 'A5',
            '--margin', '5', '--gap', '3.5', '--labels', '--copies', '3', '--skip', '2'],
        file: 'наклейки-200-1230-4мм.svg',
    },
    {
        name: 'a list on Letter without ruler and caption',
        set: async () => {
            await page.click('#listRadio');
            await setText(page, 'listEdit', '2201234\n604-1235\n');
            await pick(page, 'paperCombo', 'Letter, 215,9 × 279,4 мм');
            await setChecked('rulerCheck', false);
            await setChecked('captionCheck', false);
        },
        cli: ['2201234', '6041235', '--scale', 'H0', '--prototype-height', '200', '--paper', 'Letter',
            '--no-ruler', '--no-caption'],
        file: 'наклейки-220-1234-H0.svg',
    },
    {
        name: 'no ruler, the caption kept',
        set: () => setChecked('rulerCheck', false),
        cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4', '--no-ruler'],
        shows: ['VAGONUM · цифры'],
        lacks: ['10 мм'],
    },
    {
        name: 'no caption, the ruler kept',
        set: () => setChecked('captionCheck', false),
        cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4', '--no-caption'],
        shows: ['10 мм', '1 дюйм = 25,4 мм'],
        lacks: ['VAGONUM'],
    },
    {
        // A decal's own page holds the one decal, whatever copies and skipped places say.
        name: 'one decal on a page of its own size, copies and skipped places set before',
        set: async () => {
            await setText(page, 'copiesSpin', '3');
            await setText(page, 'skipSpin', '2');
            await pick(page, 'paperCombo', 'По размеру наклейки (один номер)');
        },
        cli: ['2001230', '--scale', 'H0', '--prototype-height', '200'],
        pages: '1 наклейка на 1 листе',
    },
    {
        name: 'one decal on a page of its own size at another scale',
        set: async () => {
            await pick(page, 'paperCombo', 'По размеру наклейки (один номер)');
            await setText(page, 'scaleCombo', 'TT');
            await setText(page, 'prototypeEdit', '250');
        },
        cli: ['2001230', '--scale', 'TT', '--prototype-height', '250'],
        file: 'наклейки-200-1230-TT.svg',
    },
    {
        name: 'a paper of its own size',
        set: async () => {
            await pick(page, 'paperCombo', 'Свой размер, мм:');
            await setText(page, 'paperEdit', '120x90');
            await setText(page, 'copiesSpin', '4');
        },
        cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', '120x90',
            '--copies', '4'],
    },
];

describe('the SVG of the decals', () => {
    for (const row of sheets) {
        it(`is the command line's for ${row.name}`, async () => {
            await open();
            await composeSerial(page, '123', '200-1230');
            await row.set();
            const [expected] = cliExport(row.cli, 'svg');
            const file = await web.downloadBy('#saveButton');
            assert.equal(file.name, row.file ?? 'наклейки-200-1230-H0.svg');
            assert.ok(file.bytes.equals(expected), `${file.bytes.length} bytes against ${expected.length}`);
            const svg = file.bytes.toString('utf8');
            for (const text of row.shows ?? []) {
                assert.ok(svg.includes(`>${text}`), text);
            }
            for (const text of row.lacks ?? []) {
                assert.ok(!svg.includes(`>${text}`), text);
            }
            if (row.pages !== undefined) {
                assert.equal(await textOf(page, 'pagesLabel'), row.pages);
            }
        });
    }

    it('keeps the buttons under the preview where they are while it loads', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', 'abc');
        const tops = await within(
            page.evaluate(async () => {
                const top = () => document.getElementById('saveButton').getBoundingClientRect().top;
                const height = document.getElementById('heightEdit');
                const image = document.getElementById('preview');
                const before = top();
                const loaded = new Promise((resolve) => image.addEventListener('load', resolve, { once: true }));
                height.value = '4';
                height.dispatchEvent(new Event('input', { bubbles: true }));
                const asked = top();
                await loaded;
                return [before, asked, top()];
            }),
            'the preview',
        );
        assert.deepEqual(tops, [tops[0], tops[0], tops[0]]);
    });

    it('saves the page chosen of several', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '20');
        await setText(page, 'copiesSpin', '100');
        const expected = cliExport(['2001230', '--height', '20', '--paper', 'A4', '--copies', '100'], 'svg');
        assert.ok(expected.length > 2);
        assert.match(await textOf(page, 'pagesLabel'), new RegExp(`^100 наклеек \\(1 номер\\) на ${expected.length} листах \\(показан первый\\)$`));
        await setText(page, 'pageSpin', '2');
        const file = await web.downloadBy('#saveButton');
        assert.equal(file.name, 'наклейки-200-1230-20мм-2.svg');
        assert.ok(file.bytes.equals(expected[1]));
    });

    it('takes the series of the working number', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        assert.equal(await textOf(page, 'seriesText'), 'Серия этого вагона: 200-???0');
        await page.click('#seriesRadio');
        await page.click('#seriesCountOnRadio');
        await setText(page, 'countEdit', '3');
        assert.equal(await textOf(page, 'pagesLabel'), '3 наклейки на 1 листе');
        const [expected] = cliExport(['2001230', '2001240', '2001250', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'], 'svg');
        assert.ok((await web.downloadBy('#saveButton')).bytes.equals(expected));
    });
});

describe('the names of the saved files', () => {
    for (const { size, set, svg, png } of [
        {
            size: 'a height in millimetres with a fraction',
            set: async () => {
                await page.click('#heightRadio');
                await setText(page, 'heightEdit', '2,3');
            },
            svg: 'наклейки-200-1230-2,3мм.svg',
            png: 'наклейки-200-1230-2,3мм.png',
        },
        {
            size: "a scale of the user's own",
            set: () => setText(page, 'scaleCombo', '1:100'),
            svg: 'наклейки-200-1230-М1-100.svg',
            png: 'наклейки-200-1230-М1-100.png',
        },
    ]) {
        it(`name the sheet's first number and ${size}`, async () => {
            await open();
            await composeSerial(page, '123', '200-1230');
            await set();
            assert.equal((await web.downloadBy('#saveButton')).name, svg);
            assert.equal((await web.downloadBy('#savePngButton')).name, png);
        });
    }

    it('name the first number of an 8-digit sheet with its check digit apart', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await page.click('#listRadio');
        await setText(page, 'listEdit', '55650139\n2201234\n');
        assert.equal((await web.downloadBy('#saveButton')).name, 'наклейки-5565013-9-H0.svg');
    });
});

describe('the PNG of the decals', () => {
    for (const { name, set, cli } of [
        {
            name: 'black decals on A5 at 600 dpi',
            set: async () => {
                await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
                await setChecked('rulerCheck', false);
                await setChecked('captionCheck', false);
                await setText(page, 'dpiSpin', '600');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A5',
                '--no-ruler', '--no-caption', '--dpi', '600'],
        },
        {
            name: 'black decals on A5 at the lowest resolution, 72 dpi',
            set: async () => {
                await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
                await setChecked('rulerCheck', false);
                await setChecked('captionCheck', false);
                await setText(page, 'dpiSpin', '72');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A5',
                '--no-ruler', '--no-caption', '--dpi', '72'],
        },
        {
            name: 'a mirrored coloured knock-out on its own page at 2400 dpi',
            set: async () => {
                await pick(page, 'paperCombo', 'По размеру наклейки (один номер)');
                await setChecked('knockOutCheck', true);
                await setChecked('mirrorCheck', true);
                await setText(page, 'inkEdit', '8B1A1A');
                await setText(page, 'dpiSpin', '2400');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--invert', '--mirror',
                '--ink', '8B1A1A', '--dpi', '2400'],
        },
        {
            name: 'coloured decals with the ruler and the caption in black',
            set: async () => {
                await setText(page, 'inkEdit', '#1A4B8B');
                await setText(page, 'copiesSpin', '5');
                await setText(page, 'dpiSpin', '300');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4',
                '--ink', '1A4B8B', '--copies', '5', '--dpi', '300'],
        },
    ]) {
        it(`decodes to the command line's pixels for ${name}`, async () => {
            await open();
            await composeSerial(page, '123', '200-1230');
            await set();
            const [cliFile] = cliExport(cli, 'png');
            const expected = palettePng(cliFile);
            const file = await web.downloadBy('#savePngButton');
            assert.equal(file.name, 'наклейки-200-1230-H0.png');
            const got = palettePng(file.bytes);
            for (const field of ['width', 'height', 'depth', 'palette', 'transparency', 'pixelsPerMetre']) {
                assert.deepEqual(got[field], expected[field], field);
            }
            let differing = 0;
            for (let i = 0; i < got.indices.length; ++i) {
                differing += got.indices[i] !== expected.indices[i];
            }
            assert.equal(differing, 0);
        });
    }

    // The texts are the core's glyphs, filled by the core, so that nothing of the browser's fonts
    // shows: the file is the command line's, chunk for chunk and its rows byte for byte, with the
    // labels, the ruler and the caption in the one plane of black ink or in black beside a
    // coloured one. Only the deflate of the rows differs: the browser's zlib in the page,
    // libdeflate in the command line where it is built with it.
    for (const { name, set, cli } of [
        {
            name: 'labelled black decals on A5 at 1200 dpi',
            set: async () => {
                await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
                await setChecked('labelsCheck', true);
                await setText(page, 'copiesSpin', '3');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A5',
                '--labels', '--copies', '3'],
        },
        {
            name: 'labelled coloured knock-outs on A4 at 600 dpi',
            set: async () => {
                await setChecked('knockOutCheck', true);
                await setText(page, 'inkEdit', '#1A4B8B');
                await setChecked('labelsCheck', true);
                await setText(page, 'dpiSpin', '600');
            },
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4',
                '--invert', '--ink', '1A4B8B', '--labels', '--dpi', '600'],
        },
    ]) {
        it(`is the command line's file chunk for chunk, its rows byte for byte, for ${name}`, async () => {
            await open();
            await composeSerial(page, '123', '200-1230');
            await set();
            const [cliFile] = cliExport(cli, 'png');
            const file = await web.downloadBy('#savePngButton');
            assert.equal(file.name, 'наклейки-200-1230-H0.png');
            const got = pngInflated(Buffer.from(file.bytes));
            const expected = pngInflated(cliFile);
            assert.deepEqual(got.map(({ type }) => type), expected.map(({ type }) => type));
            got.forEach(({ type, body }, i) =>
                assert.ok(body.equals(expected[i].body), `${type}: ${body.length} bytes, the command line's ${expected[i].body.length}`),
            );
        });
    }

    it("takes a resolution out of its range at the nearer end, as the desktop's field does", async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
        await setChecked('rulerCheck', false);
        await setChecked('captionCheck', false);
        await setText(page, 'dpiSpin', '50');
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 2,3 мм (1:87), при 72 dpi — 7 точек');
        const [cliFile] = cliExport(['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A5',
            '--no-ruler', '--no-caption', '--dpi', '72'], 'png');
        const expected = palettePng(cliFile);
        const got = palettePng((await web.downloadBy('#savePngButton')).bytes);
        assert.deepEqual([got.width, got.height, got.pixelsPerMetre], [expected.width, expected.height, expected.pixelsPerMetre]);
        assert.ok(Buffer.from(got.indices).equals(Buffer.from(expected.indices)));
        assert.equal(await page.$eval('#dpiSpin', (field) => field.value), '72');
        await setText(page, 'dpiSpin', '20000');
        await page.keyboard.press('Tab');
        assert.equal(await page.$eval('#dpiSpin', (field) => field.value), '9600');
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 2,3 мм (1:87), при 9600 dpi — 869 точек');
    });

    it('says a page too large for a PNG at its resolution', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await pick(page, 'paperCombo', 'Свой размер, мм:');
        await setText(page, 'paperEdit', '2000x2000');
        await setText(page, 'dpiSpin', '9600');
        await page.click('#savePngButton');
        assert.equal(
            await textOf(page, 'messageLabel'),
            'Лист слишком велик для PNG при 9600 dpi: уменьшите разрешение.',
        );
    });
});

describe('a list', () => {
    // The caret put on line `line` (from 1) of the list, as a click there puts it.
    async function caretOn(line) {
        await page.$eval(
            '#listEdit',
            (list, line) => {
                const start = list.value.split('\n').slice(0, line - 1).join('\n').length + (line > 1 ? 1 : 0);
                list.focus();
                list.setSelectionRange(start, start);
                list.dispatchEvent(new KeyboardEvent('keyup', { bubbles: true }));
            },
            line,
        );
    }

    const shownReason = () => page.$eval('#listEditReason', (said) => (said.hidden ? null : said.textContent));
    // The lines the layer behind the list marks, as [line, kind], each where its line is.
    const bands = async () => {
        // They are drawn after the frame that shows the list's text.
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
        return page.$eval('#listEdit', (list) => {
            const rows = list.getBoundingClientRect();
            const height = Number.parseFloat(getComputedStyle(list).lineHeight);
            const top = rows.top + list.clientTop + Number.parseFloat(getComputedStyle(list).paddingTop);
            return [...document.querySelectorAll('#listMarks > div')].map((band) => {
                const line = Number(band.dataset.line);
                const place = band.getBoundingClientRect();
                // A band lies behind its own row, whatever the scroll.
                const behind = Math.abs(place.top - (top + (line - 1) * height - list.scrollTop)) < 0.5;
                return [line, band.className, behind];
            });
        });
    };

    it('prints a number of no template, and tells of it while its line is edited', async () => {
        await open();
        await page.click('#listRadio');
        await setText(page, 'listEdit', '2201234\n  123-4567  \n');
        assert.equal(await textOf(page, 'pagesLabel'), '2 наклейки на 1 листе');
        assert.deepEqual(await bands(), [[2, 'line-doubtful', true]]);
        const doubt = 'Строка 2 списка: «123-4567» — номер, которого нет ни в одном шаблоне; он будет напечатан.';
        for (const [line, said] of [
            [2, doubt],
            [1, ''],
            [2, doubt],
        ]) {
            await caretOn(line);
            assert.equal(await textOf(page, 'messageLabel'), said, `line ${line}`);
            assert.equal(await shownReason(), said === '' ? null : said, `line ${line}`);
        }
        // Moved by the keys as well.
        await page.keyboard.press('ArrowUp');
        assert.equal(await textOf(page, 'messageLabel'), '');
        await page.keyboard.press('ArrowDown');
        assert.equal(await textOf(page, 'messageLabel'), doubt);
        await page.evaluate(() => document.activeElement.blur());
        assert.equal(await textOf(page, 'messageLabel'), '');
        assert.equal(await shownReason(), null);
        assert.equal(await page.$eval('#saveButton', (button) => button.disabled), false);
    });

    it('marks the faulty lines themselves, and only those in view of a long list', async () => {
        await open();
        const lines = Array.from({ length: 3000 }, (_, i) => (i % 100 === 4 ? '22-12' : i % 100 === 6 ? '123-4567' : '2201234'));
        await pasteList(`${lines.join('\n')}\n`);
        assert.equal(await page.$eval('#listEdit', (list) => list.classList.contains('invalid')), false);
        assert.deepEqual(await bands(), [
            [5, 'line-wrong', true],
            [7, 'line-doubtful', true],
        ]);
        assert.match(await textOf(page, 'messageLabel'), /^Ошибки в 30 строках списка: 5, 105, /);
        // Scrolled far down, the bands follow the lines then in view.
        await page.$eval('#listEdit', (list) => {
            const style = getComputedStyle(list);
            list.scrollTop = 2004 * Number.parseFloat(style.lineHeight) + Number.parseFloat(style.paddingTop) + list.clientTop;
        });
        await page.waitForFunction(() => document.querySelector('#listMarks > div')?.dataset.line === '2005', { timeout: 5000 });
        assert.deepEqual(await bands(), [
            [2005, 'line-wrong', true],
            [2007, 'line-doubtful', true],
        ]);
        // Mended, the list has no marks left.
        await pasteList('2201234\n');
        assert.deepEqual(await bands(), []);
    });

    // What the command line says of the list's line on its standard input.
    function cliComplaint(list) {
        try {
            execFileSync(cliPath, ['export', '-', '--height', '3', '-o', join(tmpdir(), 'vagonum-unwritten.svg')], {
                input: list,
                stdio: ['pipe', 'ignore', 'pipe'],
            });
        } catch (error) {
            return error.stderr.toString('utf8');
        }
        throw new Error('the command line took the list');
    }

    // The list as pasted, at once.
    async function pasteList(text) {
        await page.click('#listRadio');
        await page.$eval('#listEdit', (list, text) => {
            list.value = text;
            list.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
        }, text);
    }

    for (const [name, line] of [
        ['a no-break space', '22\u00A0-1'],
        ['a NUL', '1\u00002'],
    ]) {
        it(`writes out ${name} in a line that is no number as the command line does`, async () => {
            await open();
            await pasteList(`2201234\n${line}\n`);
            const [, cliQuote] = cliComplaint(`2201234\n${line}\n`).match(/"(.*)"\n$/);
            assert.equal(
                await textOf(page, 'messageLabel'),
                `Строка 2 списка — не 7- и не 8-значный номер: «${cliQuote}».`,
            );
            assert.doesNotMatch(cliQuote, /[\u0000\u00A0]/);
        });
    }

    it('takes the number typed right before the click that adds it', async () => {
        await open();
        await composeSerial(page, '12', 'ещё не набран');
        // The keystroke's input event and the click in one task, before the page has drawn.
        await page.evaluate(() => {
            const serial = document.getElementById('eOwn');
            serial.value = '123';
            serial.dispatchEvent(new InputEvent('input', { bubbles: true, data: '3' }));
            document.getElementById('addCurrentButton').click();
        });
        assert.equal(await page.$eval('#listEdit', (list) => list.value), '200-1230\n');
        // The list is what the sheet takes then, as in the desktop's dialog.
        assert.equal(await page.$eval('#listRadio', (radio) => radio.checked), true);
        assert.equal(await textOf(page, 'pagesLabel'), '1 наклейка на 1 листе');
    });

    it('takes the working number at its end', async () => {
        await open();
        assert.equal(await page.$eval('#addCurrentButton', (button) => button.disabled), true);
        await composeSerial(page, '555', '200-5550');
        await page.click('#listRadio');
        await setText(page, 'listEdit', '2201234');
        await page.click('#addCurrentButton');
        assert.equal(await page.$eval('#listEdit', (list) => list.value), '2201234\n200-5550\n');
        assert.equal(await textOf(page, 'pagesLabel'), '2 наклейки на 1 листе');
    });
});

// Random numbers of `pattern`, `count` of them from `seed`.
async function randomOf(pattern, count, seed) {
    await page.click('#randomRadio');
    await setText(page, 'patternEdit', pattern);
    await setText(page, 'countEdit', count);
    await setText(page, 'seedEdit', seed);
}

describe('settings that give no sheet', () => {
    for (const { name, set, field } of [
        { name: 'a height that is no number', set: async () => { await page.click('#heightRadio'); await setText(page, 'heightEdit', 'abc'); }, field: 'heightEdit' },
        { name: 'an impossible height', set: async () => { await page.click('#heightRadio'); await setText(page, 'heightEdit', '0'); }, field: 'heightEdit' },
        { name: 'a decal larger than the paper', set: async () => { await page.click('#heightRadio'); await setText(page, 'heightEdit', '500'); }, field: null },
        { name: 'an unknown scale', set: () => setText(page, 'scaleCombo', 'XY'), field: 'scaleCombo' },
        { name: 'a colour that is none', set: () => setText(page, 'inkEdit', 'красный'), field: 'inkEdit' },
        { name: 'a list with a line that is no number', set: async () => { await page.click('#listRadio'); await setText(page, 'listEdit', '2201234\n22-12\n'); }, field: null },
        { name: 'a pattern that is none', set: () => randomOf('22', '5', '1'), field: 'patternEdit' },
        { name: 'a count of none', set: () => randomOf('220***Т', '0', '1'), field: 'countEdit' },
        // More numbers than a pattern has are all taken (the sentences' table says so); none at all gives no sheet.
        { name: 'a pattern no number fits', set: () => randomOf('11??????', '5', '1'), field: 'countEdit' },
        { name: 'a seed that is no number', set: () => randomOf('220***Т', '5', 'abc'), field: 'seedEdit' },
        { name: 'a seed too large', set: () => randomOf('220***Т', '5', '18446744073709551616'), field: 'seedEdit' },
        { name: 'a first number that is none', set: async () => { await page.click('#countOnRadio'); await setText(page, 'patternEdit', '220***Т'); await setText(page, 'startEdit', '22-1234'); }, field: 'startEdit' },
        { name: "a prototype's height that is no number", set: () => setText(page, 'prototypeEdit', 'abc'), field: 'prototypeEdit' },
        { name: 'margins that are no number', set: () => setText(page, 'marginEdit', 'abc'), field: 'marginEdit' },
        { name: 'margins that leave no paper', set: () => setText(page, 'marginEdit', '110'), field: 'marginEdit' },
        { name: 'a gap that is no number', set: () => setText(page, 'gapEdit', 'abc'), field: 'gapEdit' },
        { name: 'no copies', set: () => setText(page, 'copiesSpin', '0'), field: 'copiesSpin' },
        { name: 'more copies than 100', set: () => setText(page, 'copiesSpin', '101'), field: 'copiesSpin' },
        { name: 'more places skipped than the page has', set: () => setText(page, 'skipSpin', '100000'), field: 'skipSpin' },
        { name: 'a paper of its own size that is none', set: async () => { await pick(page, 'paperCombo', 'Свой размер, мм:'); await setText(page, 'paperEdit', '100 на 150'); }, field: 'paperEdit' },
    ]) {
        it(`answers ${name} in the page`, async () => {
            await open();
            await composeSerial(page, '123', '200-1230');
            await set();
            const message = await textOf(page, 'messageLabel');
            assert.match(message, /[А-Яа-я]/);
            assert.equal(await page.$eval('#saveButton', (button) => button.disabled), true);
            assert.equal(await page.$eval('#preview', (image) => image.hasAttribute('src')), false);
            const marked = await page.$$eval('.invalid', (fields) => fields.map((f) => f.id));
            assert.deepEqual(marked, field === null ? [] : [field]);
            // What is wrong is said under the marked field, which leads a reader to it; the
            // message line keeps the sheet's summary.
            const reasons = await page.$$eval('.reason:not([hidden])', (said) =>
                said.map((reason) => ({ id: reason.id, text: reason.textContent, shown: reason.getClientRects().length > 0 })));
            assert.deepEqual(reasons, marked.map((id) => ({ id: `${id}Reason`, text: message, shown: true })));
            for (const id of marked) {
                const described = await page.$eval(`#${id}`, (element) => element.getAttribute('aria-describedby').split(' '));
                assert.ok(described.includes(`${id}Reason`), described.join(' '));
            }
        });
    }

    it('lets go of the reason once the field is right again, keeping its own help', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        const describedBy = (id) => page.$eval(`#${id}`, (field) => field.getAttribute('aria-describedby'));
        const hidden = (id) => page.$eval(`#${id}`, (reason) => reason.hidden);
        await randomOf('22', '5', '1');
        assert.equal(await describedBy('patternEdit'), 'patternHelp patternEditReason');
        await setText(page, 'patternEdit', '220***Т');
        assert.equal(await describedBy('patternEdit'), 'patternHelp');
        assert.equal(await hidden('patternEditReason'), true);
        await setText(page, 'countEdit', '0');
        assert.equal(await describedBy('countEdit'), 'countEditReason');
        await setText(page, 'countEdit', '5');
        assert.equal(await describedBy('countEdit'), null);
        assert.equal(await hidden('countEditReason'), true);
    });

    it('says the reason right under its field, on the screen', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await setText(page, 'marginEdit', '110');
        const [field, reason] = await page.evaluate(() =>
            ['marginEdit', 'marginEditReason'].map((id) => {
                const box = document.getElementById(id).getBoundingClientRect();
                return { top: box.top, bottom: box.bottom, height: box.height };
            }));
        assert.ok(reason.height > 0);
        // Under the field, before the next row of fields.
        assert.ok(reason.top >= field.bottom - 1 && reason.top - field.bottom < field.height, JSON.stringify([field, reason]));
        assert.match(await textOf(page, 'marginEditReason'), /[А-Яа-я]/);
    });
});

describe('the form', () => {
    const value = (id) => page.$eval(`#${id}`, (field) => field.value);
    const checked = (id) => page.$eval(`#${id}`, (radio) => radio.checked);

    it('fills in the pattern and the start from the working number until they are typed', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        assert.deepEqual([await value('patternEdit'), await value('startEdit')], ['200-???0', '200-1230']);
        // A pattern of the user's own stays; the start the form filled in follows the number.
        await setText(page, 'patternEdit', '220***Т');
        await composeSerial(page, '124', '200-1240');
        assert.deepEqual([await value('patternEdit'), await value('startEdit')], ['220***Т', '200-1240']);
        // Typing the pattern chose the template's numbers, typing the start counts on from it.
        assert.equal(await checked('randomRadio'), true);
        await setText(page, 'startEdit', '220-0010');
        assert.equal(await checked('countOnRadio'), true);
        await composeSerial(page, '125', '200-1250');
        assert.equal(await value('startEdit'), '220-0010');
    });

    it('asks for the working number in the section of the page where it is typed', async () => {
        await open();
        const asked = (where) => `наберите его в разделе ${where} нумерации выше или выберите другие номера.`;
        assert.equal(await textOf(page, 'messageLabel'), `Номер 200-***0 ещё не набран до конца: ${asked('7-значной')}`);
        await typeInto(page, 'eight-eSerial', '12');
        await page.waitForFunction(() => document.getElementById('messageLabel').textContent.startsWith('Номер ещё не набран:'));
        assert.equal(await textOf(page, 'messageLabel'), `Номер ещё не набран: ${asked('8-значной')}`);
    });

    it('names the page shown in the count line', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '20');
        await setText(page, 'copiesSpin', '100');
        const pages = Number(/на (\d+) листах \(показан первый\)$/.exec(await textOf(page, 'pagesLabel'))?.[1]);
        assert.ok(pages > 2, await textOf(page, 'pagesLabel'));
        await setText(page, 'pageSpin', '2');
        assert.match(await textOf(page, 'pagesLabel'), /на \d+ листах \(показан 2-й\)$/);
        await setText(page, 'pageSpin', String(pages));
        assert.match(await textOf(page, 'pagesLabel'), new RegExp(`на ${pages} листах \\(показан ${pages}-й\\)$`));
        // Fewer pages, at one stroke, take the preview back to the first, and the line with it.
        await page.$eval('#copiesSpin', (spin) => {
            spin.value = '50';
            spin.dispatchEvent(new Event('input', { bubbles: true }));
        });
        assert.match(await textOf(page, 'pagesLabel'), /^50 наклеек \(1 номер\) на \d+ листах \(показан первый\)$/);
        assert.equal(await value('pageSpin'), '1');
    });
});

describe('the settings', () => {
    it('are kept for the next visit', async () => {
        await open();
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '3,5');
        await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
        await setChecked('mirrorCheck', true);
        await page.reload();
        await page.waitForSelector('html[data-settled="true"]');
        assert.equal(await page.$eval('#heightRadio', (radio) => radio.checked), true);
        assert.equal(await page.$eval('#heightEdit', (edit) => edit.value), '3,5');
        assert.equal(await page.$eval('#paperCombo', (list) => list.value), 'A5');
        assert.equal(await page.$eval('#mirrorCheck', (box) => box.checked), true);
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 3,5 мм, при 1200 dpi — 165 точек');
    });

    it('are stored once a frame, however fast the keys come, and when the page is left', async () => {
        await open();
        await page.click('#listRadio');
        const stores = (keys) =>
            page.evaluate((keys) => {
                const list = document.getElementById('listEdit');
                window.stored = [];
                const setItem = Storage.prototype.setItem;
                Storage.prototype.setItem = function (key, value) {
                    if (key === 'vagonum.decalSettings') {
                        window.stored.push(JSON.parse(value).list);
                    }
                    return setItem.call(this, key, value);
                };
                // The keys of one frame, each its input event.
                for (const key of keys) {
                    list.value += key;
                    list.dispatchEvent(new InputEvent('input', { bubbles: true, data: key }));
                }
                const atOnce = [...window.stored];
                return new Promise((resolve) =>
                    requestAnimationFrame(() =>
                        setTimeout(() => {
                            Storage.prototype.setItem = setItem;
                            resolve({ atOnce, afterFrame: window.stored });
                        }, 0),
                    ),
                );
            }, keys);
        assert.deepEqual(await stores(['2', '2', '0']), { atOnce: [], afterFrame: ['220'] });
        // A key right before the page is left is stored with it, the frame after never coming.
        const left = await page.evaluate(() => {
            const list = document.getElementById('listEdit');
            const stored = [];
            const setItem = Storage.prototype.setItem;
            Storage.prototype.setItem = function (key, value) {
                if (key === 'vagonum.decalSettings') {
                    stored.push(JSON.parse(value).list);
                }
                return setItem.call(this, key, value);
            };
            list.value += '1';
            list.dispatchEvent(new InputEvent('input', { bubbles: true, data: '1' }));
            window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
            Storage.prototype.setItem = setItem;
            return stored;
        });
        assert.deepEqual(left, ['2201']);
    });

    it("tell a fault of the page's own in the decal section's message line", async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await page.evaluate(() => {
            URL.createObjectURL = () => {
                throw new Error('сбой');
            };
        });
        await page.click('#saveButton');
        assert.equal(await textOf(page, 'messageLabel'), 'Внутренняя ошибка страницы: сбой');
        assert.equal(await textOf(page, 'pictureMessage'), '');
    });

    it('say the size of the digits at a scale and at the resolution of the PNG', async () => {
        await open();
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 2,3 мм (1:87), при 1200 dpi — 109 точек');
        await setText(page, 'dpiSpin', '300');
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 2,3 мм (1:87), при 300 dpi — 27 точек');
        await setText(page, 'scaleCombo', 'TT');
        await setText(page, 'prototypeEdit', '96');
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 0,8 мм (1:120), при 300 dpi — 9 точек');
        await setText(page, 'prototypeEdit', '12');
        assert.equal(await textOf(page, 'sizeLabel'), 'Высота цифр: 0,1 мм (1:120), при 300 dpi — 1 точка');
    });

    // The settings as the page shows them.
    const shownSettings = () =>
        page.evaluate(() => {
            const value = (id) => document.getElementById(id).value;
            return {
                source: document.querySelector('input[name="source"]:checked')?.value,
                paper: value('paperCombo'),
                customPaper: value('paperEdit'),
                dpi: value('dpiSpin'),
                copies: value('copiesSpin'),
                skip: value('skipSpin'),
                scale: value('scaleCombo'),
                ruler: document.getElementById('rulerCheck').checked,
                height: value('heightEdit'),
            };
        });
    const reloaded = async () => {
        await page.reload();
        await page.waitForSelector('html[data-settled="true"]');
    };
    const restoredHead = 'Не все сохранённые настройки подошли, вместо них взяты обычные: ';

    it('kept by the page before are read in its earlier shape, and then stored as the form keeps them', async () => {
        await open();
        await page.evaluate(() => {
            localStorage.setItem('vagonum.decals', JSON.stringify({
                source: 'list',
                list: '2201234\n',
                paperChoice: 'A5',
                byScale: false,
                height: '3,5',
                pattern: '221***Т',
                copies: '2',
                dpi: '600',
            }));
        });
        await reloaded();
        assert.deepEqual(await shownSettings(), {
            source: 'list', paper: 'A5', customPaper: '100x150', dpi: '600', copies: '2', skip: '0', scale: 'H0 (1:87)', ruler: true, height: '3,5',
        });
        assert.equal(await page.$eval('#listEdit', (list) => list.value), '2201234\n');
        assert.equal(await page.$eval('#heightRadio', (radio) => radio.checked), true);
        assert.equal(await textOf(page, 'pagesLabel'), '2 наклейки (1 номер) на 1 листе');
        const kept = await page.evaluate(() => [localStorage.getItem('vagonum.decals'), JSON.parse(localStorage.getItem('vagonum.decalSettings'))]);
        assert.equal(kept[0], null);
        assert.deepEqual(
            { source: kept[1].source, paper: kept[1].paper, byScale: kept[1].byScale, copies: kept[1].copies, list: kept[1].list },
            { source: '3', paper: 'A5', byScale: 'false', copies: '2', list: '2201234\n' },
        );
        // Read once: the same settings again from the form's own.
        await reloaded();
        assert.equal(await page.$eval('#paperCombo', (list) => list.value), 'A5');
        assert.equal(await textOf(page, 'messageLabel'), '');
    });

    it('that were kept wrong give way to the defaults, and the page says which', async () => {
        await open();
        await page.evaluate(() => {
            localStorage.setItem('vagonum.decals', JSON.stringify({
                source: 'никакой',
                paperChoice: 'B7',
                dpi: 'много',
                copies: 'три',
                skip: '-',
                scale: 87,
                ruler: 'да',
                height: '4',
            }));
        });
        await reloaded();
        // What was right is kept, and a paper no longer listed is kept as a size of its own,
        // marked, rather than printed on another.
        assert.deepEqual(await shownSettings(), {
            source: 'current', paper: 'custom', customPaper: 'B7', dpi: '1200', copies: '1', skip: '0', scale: 'H0 (1:87)', ruler: true, height: '4',
        });
        assert.equal(
            await textOf(page, 'messageLabel'),
            `${restoredHead}какие номера печатать; бумага «B7» (её нет в списке, она оставлена в поле своего размера); копий каждого номера (1); пропустить мест (0); разрешение PNG, dpi (1200).`,
        );
        await composeSerial(page, '123', '200-1230');
        assert.deepEqual(await page.$$eval('.invalid', (fields) => fields.map((f) => f.id)), ['paperEdit']);
        await pick(page, 'paperCombo', 'A4, 210 × 297 мм');
        assert.equal(await textOf(page, 'messageLabel'), '');
        const [expected] = cliExport(['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'], 'svg');
        assert.ok((await web.downloadBy('#saveButton')).bytes.equals(expected));
    });

    it('stored out of their limits give way to the defaults with a note until a setting changes', async () => {
        await open();
        await page.evaluate(() => {
            localStorage.setItem('vagonum.decalSettings', JSON.stringify({ copies: '500', dpi: '50', skip: '3', labels: 'да' }));
        });
        await reloaded();
        const shown = await shownSettings();
        assert.deepEqual([shown.copies, shown.dpi, shown.skip], ['1', '1200', '3']);
        assert.equal(await page.$eval('#labelsCheck', (box) => box.checked), false);
        assert.equal(
            await textOf(page, 'messageLabel'),
            `${restoredHead}подписи под наклейками; копий каждого номера (1); разрешение PNG, dpi (1200).`,
        );
        assert.equal(await page.$eval('#messageLabel', (label) => label.className), '');
        await setText(page, 'marginEdit', '5');
        assert.doesNotMatch(await textOf(page, 'messageLabel'), /сохранённые/);
    });
});
