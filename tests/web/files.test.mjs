// What leaves the page: the BMP download, the same bytes as the command line's, and the picture
// on the clipboard as a PNG of the same pixels.

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import {
    bmpPixels,
    cliBmp,
    differingPixels,
    launch,
    openPage,
    textOf,
    typeInto,
} from './harness.mjs';

let session;
let page;
let problems;
let downloads;
let cdp;

before(async () => {
    session = await launch();
    cdp = await session.browser.target().createCDPSession();
});
after(async () => {
    await session?.close();
});
afterEach(async () => {
    assert.deepEqual(problems, []);
    await page?.close();
    rmSync(downloads, { recursive: true, force: true });
});

async function openWithDownloads() {
    downloads = mkdtempSync(join(tmpdir(), 'vagonum-downloads-'));
    await cdp.send('Browser.setDownloadBehavior', {
        behavior: 'allow',
        downloadPath: downloads,
        eventsEnabled: true,
    });
    ({ page, problems } = await openPage(session.browser));
}

// Clicks `selector` and waits for the download it starts; returns its name and bytes.
async function downloadBy(selector) {
    const names = new Map();
    const done = new Promise((resolve, reject) => {
        const begin = (event) => names.set(event.guid, event.suggestedFilename);
        const progress = (event) => {
            if (event.state === 'completed' || event.state === 'canceled') {
                cdp.off('Browser.downloadWillBegin', begin);
                cdp.off('Browser.downloadProgress', progress);
                if (event.state === 'completed') {
                    resolve(event.guid);
                } else {
                    reject(new Error('download cancelled'));
                }
            }
        };
        cdp.on('Browser.downloadWillBegin', begin);
        cdp.on('Browser.downloadProgress', progress);
    });
    await page.click(selector);
    const guid = await done;
    // Chromium keeps the download under its guid when told only to allow it.
    const stored = readdirSync(downloads).find((name) => name === guid || name === names.get(guid));
    return { name: names.get(guid), bytes: readFileSync(join(downloads, stored)) };
}

describe('saving the picture as BMP', () => {
    for (const { serial, invert, number } of [
        { serial: '123', invert: false, number: '2001230' },
        { serial: '111', invert: true, number: '2001110' },
    ]) {
        it(`downloads the command line's bytes for ${number}${invert ? ', inverted' : ''}`, async () => {
            await openWithDownloads();
            await typeInto(page, 'eOwn', serial);
            if (invert) {
                await page.click('#N3');
            }
            const file = await downloadBy('#bmp2');
            assert.equal(file.name, `${number}.bmp`);
            assert.ok(file.bytes.equals(cliBmp(number, invert)));
        });
    }

    it('saves the typed number that the picture shows', async () => {
        await openWithDownloads();
        await typeInto(page, 'eInn', '7654321');
        await page.click('#N7');
        const file = await downloadBy('#bmp2');
        assert.equal(file.name, '7654321.bmp');
        assert.ok(file.bytes.equals(cliBmp('7654321')));
    });

    it('says there is nothing to save before the first picture', async () => {
        await openWithDownloads();
        await page.click('#bmp2');
        await page.click('#N2');
        assert.equal(
            await textOf(page, 'pictureMessage'),
            'Картинки ещё нет: сначала составьте номер.',
        );
        assert.deepEqual(readdirSync(downloads), []);
    });
});

describe('copying the picture', () => {
    it('puts a PNG of the picture on the clipboard', async () => {
        await openWithDownloads();
        // A page from the disk has an opaque origin, which only a grant to every origin reaches.
        await cdp.send('Browser.grantPermissions', {
            permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
        });
        await typeInto(page, 'eOwn', '987');
        await page.click('#N2');
        await page.waitForFunction(() => document.getElementById('pictureMessage').textContent !== '');
        assert.equal(await textOf(page, 'pictureMessage'), 'Картинка скопирована в буфер обмена.');
        const copied = await page.evaluate(async () => {
            const [item] = await navigator.clipboard.read();
            const bitmap = await createImageBitmap(await item.getType('image/png'));
            const canvas = document.createElement('canvas');
            canvas.width = bitmap.width;
            canvas.height = bitmap.height;
            const context = canvas.getContext('2d', { willReadFrequently: true });
            context.drawImage(bitmap, 0, 0);
            const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            const ink = [];
            for (let i = 0; i < data.length; i += 4) {
                ink.push(data[i] + data[i + 1] + data[i + 2] === 0 ? 1 : 0);
            }
            return { types: item.types, width: bitmap.width, height: bitmap.height, ink };
        });
        const expected = bmpPixels(cliBmp('2009870'));
        assert.deepEqual(copied.types, ['image/png']);
        assert.equal(copied.width, expected.width);
        assert.equal(copied.height, expected.height);
        assert.equal(differingPixels(copied.ink, expected.ink), 0);
    });
});
