// The files a save writes beside each page, its white plate and its cut lines, and the plotter's
// DXF mask: one download each save, the very bytes the command line writes for the same settings,
// and the status naming what it wrote.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { browserSuite, cliPath, composeSerial, pngInflated, setText, textOf } from './harness.mjs';

const web = browserSuite({ downloads: true, fresh: true, viewport: { width: 1280, height: 1400 } });
let page;

const sheet = ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'];
const sides = ['--white', '--cut', '1', '--marks', 'silhouette'];
const stem = 'наклейки-200-1230-H0';

// Every file `vagonum-cli export` writes for `args` to `name`, by its name.
function cliFiles(args, name) {
    const dir = mkdtempSync(join(tmpdir(), 'vagonum-cli-sides-'));
    try {
        execFileSync(cliPath, ['export', ...args, '-o', join(dir, name)]);
        return new Map(readdirSync(dir).map((file) => [file, readFileSync(join(dir, file))]));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// The entries of the ZIP archive `bytes` in their order, as {name, bytes}; fails unless Python
// reads it whole and finds every entry's CRC right.
function unzip(bytes) {
    const dir = mkdtempSync(join(tmpdir(), 'vagonum-zip-'));
    try {
        const file = join(dir, 'sheet.zip');
        writeFileSync(file, bytes);
        const script = [
            'import base64, json, sys, zipfile',
            'with zipfile.ZipFile(sys.argv[1]) as z:',
            '    assert z.testzip() is None',
            '    print(json.dumps([[i.filename, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]))',
        ].join('\n');
        const entries = JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8' }));
        return entries.map(([name, data]) => ({ name, bytes: Buffer.from(data, 'base64') }));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

async function setChecked(id, on) {
    if ((await page.$eval(`#${id}`, (box) => box.checked)) !== on) {
        await page.click(`#${id}`);
    }
}

// The working number's sheet with the white plate, cut lines 1 mm off and the plotter's marks.
async function open() {
    ({ page } = await web.open());
    await composeSerial(page, '123', '200-1230');
    await setChecked('whiteCheck', true);
    await setChecked('cutCheck', true);
    await setText(page, 'cutDistanceEdit', '1');
    await setChecked('marksCheck', true);
    await setText(page, 'dpiSpin', '150');
}

// Whether two files hold the same: byte for byte, and for PNG chunk for chunk with the rows
// inflated, since the page deflates with the browser's zlib and the command line may not.
function sameFile(name, got, wanted) {
    if (!name.endsWith('.png')) {
        return got.equals(wanted);
    }
    const [a, b] = [pngInflated(got), pngInflated(wanted)];
    return a.length === b.length && a.every(({ type, body }, i) => type === b[i].type && body.equals(b[i].body));
}

// The archive's entries are exactly `names`, in order, each the command line's file of its page.
function assertFiles(entries, names, expected) {
    assert.deepEqual(entries.map(({ name }) => name), names);
    for (const { name, bytes } of entries) {
        assert.ok(expected.has(name), `the command line wrote no ${name}`);
        assert.ok(sameFile(name, bytes, expected.get(name)), `${name} differs from the command line's`);
    }
}

const onePage = (suffix) => [`${stem}.${suffix}`, `${stem}-white.${suffix}`, `${stem}-cut.svg`, `${stem}-cut.dxf`];
const named = (names) => names.slice(0, -1).join(', ') + ' и ' + names.at(-1);

describe('a save with files beside its pages', () => {
    for (const { kind, button, args } of [
        { kind: 'svg', button: '#saveButton', args: [] },
        { kind: 'png', button: '#savePngButton', args: ['--dpi', '150'] },
    ]) {
        it(`gives the page shown as ${kind} and its side files in one archive, the command line's`, async () => {
            await open();
            const expected = cliFiles([...sheet, ...sides, ...args], `${stem}.${kind}`);
            const file = await web.downloadBy(button);
            assert.equal(file.name, `${stem}-${kind}.zip`);
            assertFiles(unzip(file.bytes), onePage(kind), expected);
            assert.equal(await textOf(page, 'messageLabel'), `Сохранено: ${file.name}, в нём ${named(onePage(kind))}.`);
        });
    }

    it("gives the plotter's DXF of the page shown with its cut lines, the command line's", async () => {
        await open();
        // A DXF holds no white plate: the command line is not asked for one.
        const expected = cliFiles([...sheet, '--cut', '1', '--marks', 'silhouette', '--format', 'dxf'], `${stem}.dxf`);
        const file = await web.downloadBy('#saveDxfButton');
        assert.equal(file.name, `${stem}.dxf`);
        assert.ok(file.bytes.equals(expected.get(file.name)));
        assert.match(file.bytes.toString('latin1'), /CutContour/);
        assert.equal(await textOf(page, 'messageLabel'), `Сохранено: ${stem}.dxf`);
    });

    it('gives every page with its side files in one archive, each page followed by its own', async () => {
        await open();
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '20');
        await setText(page, 'copiesSpin', '30');
        const args = ['2001230', '--height', '20', '--paper', 'A4', '--copies', '30', ...sides];
        const many = 'наклейки-200-1230-20мм';
        for (const { kind, button, extra } of [
            { kind: 'svg', button: '#saveZipButton', extra: [] },
            { kind: 'png', button: '#savePngZipButton', extra: ['--dpi', '150'] },
            { kind: 'dxf', button: '#saveDxfZipButton', extra: ['--format', 'dxf'] },
        ]) {
            const dxf = kind === 'dxf';
            const expected = cliFiles([...(dxf ? args.filter((arg) => arg !== '--white') : args), ...extra], `${many}.${kind}`);
            const pages = [...expected.keys()].filter((name) => name.startsWith(`${many}-`) && /^\d+\./.test(name.slice(many.length + 1))).length;
            assert.ok(pages > 1, kind);
            const names = [];
            for (let i = 1; i <= pages; ++i) {
                names.push(`${many}-${i}.${kind}`,
                    ...(dxf ? [] : [`${many}-white-${i}.${kind}`, `${many}-cut-${i}.svg`, `${many}-cut-${i}.dxf`]));
            }
            const file = await web.downloadBy(button);
            assert.equal(file.name, `${many}-${kind}.zip`);
            assertFiles(unzip(file.bytes), names, expected);
            // Sixteen files are counted; the four masks are named.
            const held = dxf ? named(names) : `${names.length} файлов: ${names[0]} … ${names.at(-1)}`;
            assert.equal(await textOf(page, 'messageLabel'), `Сохранено: ${file.name}, в нём ${held}.`);
        }
    });

    it('gives a page alone as its one file when nothing goes beside it', async () => {
        await open();
        await setChecked('whiteCheck', false);
        await setChecked('cutCheck', false);
        await setChecked('marksCheck', false);
        const [expected] = cliFiles(sheet, `${stem}.svg`).values();
        const file = await web.downloadBy('#saveButton');
        assert.equal(file.name, `${stem}.svg`);
        assert.ok(file.bytes.equals(expected));
        assert.equal(await textOf(page, 'messageLabel'), `Сохранено: ${stem}.svg`);
    });
});
