// The whole sheet as one download: a ZIP archive of its pages as SVG or PNG files, each the file
// its page-by-page save gives, read back by Python's own ZIP reader, which checks every CRC.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { browserSuite, cliExport, composeSerial, setText } from './harness.mjs';

const web = browserSuite({ downloads: true, fresh: true, viewport: { width: 1280, height: 900 } });
let page;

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
            '    print(json.dumps([[i.filename, i.compress_type, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]))',
        ].join('\n');
        const entries = JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8' }));
        return entries.map(([name, method, data]) => {
            assert.equal(method, 0, `${name} is stored`);
            return { name, bytes: Buffer.from(data, 'base64') };
        });
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

async function open() {
    ({ page } = await web.open());
    await composeSerial(page, '123', '200-1230');
}

async function manyPages() {
    await page.click('#heightRadio');
    await setText(page, 'heightEdit', '20');
    await setText(page, 'copiesSpin', '30');
}

describe('the whole sheet at once', () => {
    it("holds every page as SVG, the command line's, under its page's name", async () => {
        await open();
        await manyPages();
        const expected = cliExport(['2001230', '--height', '20', '--paper', 'A4', '--copies', '30'], 'svg');
        assert.ok(expected.length > 1);
        const file = await web.downloadBy('#saveZipButton');
        assert.equal(file.name, 'наклейки-200-1230-20мм-svg.zip');
        const entries = unzip(file.bytes);
        assert.deepEqual(entries.map(({ name }) => name), expected.map((_, i) => `наклейки-200-1230-20мм-${i + 1}.svg`));
        entries.forEach(({ name, bytes }, i) => assert.ok(bytes.equals(expected[i]), name));
    });

    it('holds every page as the PNG its own save gives', async () => {
        await open();
        await manyPages();
        await setText(page, 'dpiSpin', '150');
        const archive = unzip((await web.downloadBy('#savePngZipButton')).bytes);
        const pages = [];
        for (let i = 1; i <= archive.length; ++i) {
            await setText(page, 'pageSpin', String(i));
            pages.push(await web.downloadBy('#savePngButton'));
        }
        assert.ok(pages.length > 1);
        assert.deepEqual(archive.map(({ name }) => name), pages.map(({ name }) => name));
        archive.forEach(({ name, bytes }, i) => assert.ok(bytes.equals(pages[i].bytes), name));
    });

    it('holds the one page of a sheet of one, named as its own save', async () => {
        await open();
        const [expected] = cliExport(['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'], 'svg');
        const file = await web.downloadBy('#saveZipButton');
        assert.equal(file.name, 'наклейки-200-1230-H0-svg.zip');
        const entries = unzip(file.bytes);
        assert.deepEqual(entries.map(({ name }) => name), ['наклейки-200-1230-H0.svg']);
        assert.ok(entries[0].bytes.equals(expected));
    });

    it('takes the settings changed while it is made', async () => {
        await open();
        await manyPages();
        await setText(page, 'dpiSpin', '150');
        const expected = cliExport(['2001230', '--height', '20', '--paper', 'A4', '--copies', '60'], 'svg').length;
        // Right after the page's own handler of the click has begun the archive, before its
        // first page is done.
        await page.$eval('#savePngZipButton', (button) =>
            button.addEventListener(
                'click',
                () => {
                    const copies = document.getElementById('copiesSpin');
                    copies.value = '60';
                    copies.dispatchEvent(new Event('input', { bubbles: true }));
                },
                { once: true },
            ),
        );
        const entries = unzip((await web.downloadBy('#savePngZipButton')).bytes);
        assert.equal(entries.length, expected);
    });

    it('is refused with the sheet', async () => {
        await open();
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', 'abc');
        assert.deepEqual(
            await page.evaluate(() => ['saveZipButton', 'savePngZipButton'].map((id) => document.getElementById(id).disabled)),
            [true, true],
        );
    });
});
