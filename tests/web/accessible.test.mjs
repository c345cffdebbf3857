// What the page tells a reader who cannot see it or cannot run it: a notice at the top when the
// browser lacks what the core needs, and pictures named by the number they show.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launch, pageUrl, waitLimit } from './harness.mjs';

describe('a browser that cannot run the core', () => {
    let session;
    before(async () => {
        session = await launch();
    });
    after(async () => {
        await session?.close();
    });

    for (const { name, breakIt, says } of [
        {
            name: 'without WebAssembly',
            breakIt: () => {
                delete window.WebAssembly;
            },
            says: /WebAssembly/,
        },
        {
            name: 'whose WebAssembly refuses the core',
            breakIt: () => {
                const refuse = () => Promise.reject(new Error('отказано'));
                WebAssembly.instantiate = refuse;
                WebAssembly.instantiateStreaming = refuse;
            },
            says: /^Страница не смогла запуститься: .*отказано/,
        },
    ]) {
        it(`says at the top what is missing ${name}`, async () => {
            const page = await session.browser.newPage();
            page.setDefaultTimeout(waitLimit);
            try {
                await page.evaluateOnNewDocument(breakIt);
                await page.goto(pageUrl);
                const notice = await page.waitForSelector('#startNotice:not([hidden])');
                assert.match(await notice.evaluate((element) => element.textContent), says);
                // At the top: before the first section of the page, where the reader begins.
                const first = await page.evaluate(() => {
                    const notice = document.getElementById('startNotice');
                    const section = document.querySelector('section');
                    return Boolean(notice.compareDocumentPosition(section) & Node.DOCUMENT_POSITION_FOLLOWING);
                });
                assert.equal(first, true);
                assert.equal(await page.$eval('html', (html) => html.dataset.ready), undefined);
            } finally {
                await page.close();
            }
        });
    }
});
