// What leaves the page: the BMP download, the same bytes as the command line's, and the picture
// on the clipboard as a PNG of the same pixels.

import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { describe, it } from 'node:test';
import {
    assertSamePicture,
    bmpPixels,
    browserSuite,
    cliBmp,
    copiedPicture,
    textOf,
    typeInto,
} from './harness.mjs';

const web = browserSuite({ downloads: true });
let page;

describe('saving the picture as BMP', () => {
    for (const { serial, invert, number } of [
        { serial: '123', invert: false, number: '2001230' },
        { serial: '111', invert: true, number: '2001110' },
    ]) {
        it(`downloads the command line's bytes for ${number}${invert ? ', inverted' : ''}`, async () => {
            ({ page } = await web.open());
            await typeInto(page, 'eOwn', serial);
            if (invert) {
                await page.click('#N3');
            }
            const file = await web.downloadBy('#bmp2');
            assert.equal(file.name, `${number}.bmp`);
            assert.ok(file.bytes.equals(cliBmp(number, invert)));
        });
    }

    it('saves the typed number that the picture shows', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '7654321');
        await page.click('#N7');
        const file = await web.downloadBy('#bmp2');
        assert.equal(file.name, '7654321.bmp');
        assert.ok(file.bytes.equals(cliBmp('7654321')));
    });

    it('says there is nothing to save before the first picture', async () => {
        ({ page } = await web.open());
        await page.click('#bmp2');
        await page.click('#N2');
        assert.equal(
            await textOf(page, 'pictureMessage'),
            'Картинки ещё нет: сначала составьте номер.',
        );
        assert.deepEqual(readdirSync(web.downloads), []);
    });
});

describe('copying the picture', () => {
    it('puts a PNG of the picture on the clipboard', async () => {
        ({ page } = await web.open());
        await web.grantClipboard();
        await typeInto(page, 'eOwn', '987');
        await page.click('#N2');
        await page.waitForFunction(() => document.getElementById('pictureMessage').textContent !== '');
        assert.equal(await textOf(page, 'pictureMessage'), 'Картинка скопирована в буфер обмена.');
        const copied = await copiedPicture(page);
        assert.deepEqual(copied.types, ['image/png']);
        assertSamePicture(copied, bmpPixels(cliBmp('2009870')));
    });
});
