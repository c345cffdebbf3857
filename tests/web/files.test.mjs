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
    pageUrl,
    textOf,
    typeInto,
} from './harness.mjs';

const web = browserSuite({ downloads: true });
let page;

describe('saving the picture as BMP', () => {
    for (const { serial, invert, number, name } of [
        { serial: '123', invert: false, number: '2001230', name: '200-1230.bmp' },
        { serial: '111', invert: true, number: '2001110', name: '200-1110-инверсия.bmp' },
    ]) {
        it(`downloads the command line's bytes for ${number}${invert ? ', inverted' : ''}`, async () => {
            ({ page } = await web.open());
            await typeInto(page, 'eOwn', serial);
            if (invert) {
                await page.click('#N3');
            }
            const file = await web.downloadBy('#bmp2');
            assert.equal(file.name, name);
            assert.ok(file.bytes.equals(cliBmp(number, invert)));
        });
    }

    it('names the colours the picture has, not those of the next drawing', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '2001230');
        await page.click('#N7');
        // With places left in the working number the picture keeps its number and colours.
        await page.click('#N3');
        assert.match(await textOf(page, 'lblState'), /ещё не полный; на картинке номер 200-1230\.$/);
        const file = await web.downloadBy('#bmp2');
        assert.equal(file.name, '200-1230.bmp');
        assert.ok(file.bytes.equals(cliBmp('2001230')));
    });

    it('saves the typed number that the picture shows', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '7654321');
        await page.click('#N7');
        const file = await web.downloadBy('#bmp2');
        assert.equal(file.name, '765-4321.bmp');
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

describe('the security policy', () => {
    it('runs no text as code, sends no form and takes no other base address', async () => {
        let problems;
        ({ page, problems } = await web.open());
        // Text run as code is tried in a tab of its own before the test runs anything in it: once
        // the test has run code in a tab, the browser lets text run as code there too.
        const tab = await page.browser().newPage();
        let evaluated;
        try {
            await tab.evaluateOnNewDocument(() => {
                document.addEventListener('DOMContentLoaded', () => {
                    try {
                        document.documentElement.dataset.evaluated = String(eval('6 * 7'));
                    } catch (error) {
                        document.documentElement.dataset.evaluated = error.name;
                    }
                });
            });
            await tab.goto(pageUrl);
            evaluated = await tab.$eval('html', (html) => html.dataset.evaluated);
        } finally {
            await tab.close();
        }
        assert.equal(evaluated, 'EvalError');

        const guarded = await page.evaluate(async () => {
            const refused = [];
            document.addEventListener('securitypolicyviolation', (event) => refused.push(event.effectiveDirective));
            const base = document.createElement('base');
            base.href = 'https://example.invalid/';
            document.head.append(base);
            const baseKept = document.baseURI === location.href;
            const form = document.createElement('form');
            form.action = 'https://example.invalid/';
            document.body.append(form);
            form.submit();
            // Each refusal is told in a task of its own.
            const until = performance.now() + 5000;
            while (refused.length < 2 && performance.now() < until) {
                await new Promise((resolve) => setTimeout(resolve, 10));
            }
            return { baseKept, refused: refused.sort() };
        });
        assert.deepEqual(guarded, { baseKept: true, refused: ['base-uri', 'form-action'] });
        // The browser tells each refusal on the console too; those are the ones asked for here.
        assert.equal(problems.length, 2, problems.join('\n'));
        assert.ok(problems.every((problem) => /Content Security Policy/.test(problem)), problems.join('\n'));
        problems.length = 0;
    });
});
