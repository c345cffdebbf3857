// What the page says of itself: the program's name, the command line's version, the licence, the
// facts of the desktop's About box, and an icon drawn from the digits' own outline that the
// page's security policy lets it show without fetching anything.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, it } from 'node:test';
import { bmpPixels, browserSuite, cliBmp, cliPath, textOf, within } from './harness.mjs';

const web = browserSuite();
let page;

const programName = 'VAGONUM — номера грузовых вагонов';

describe("the page's identity", () => {
    it('is named, versioned and licensed as the program is', async () => {
        ({ page } = await web.open());
        assert.equal(await page.title(), programName);
        assert.equal(await page.$eval('h1', (heading) => heading.textContent), programName);
        const version = execFileSync(cliPath, ['--version'], { encoding: 'utf8' }).replace(/^vagonum-cli (.*)\n$/, '$1');
        assert.match(version, /^\d+\.\d+\.\d+$/);
        assert.equal(await textOf(page, 'pageVersion'), version);
        assert.equal(await textOf(page, 'aboutVersion'), version);
        assert.match(await textOf(page, 'pageFacts'), /лицензия GPL-3\.0-or-later/);
        assert.match(await textOf(page, 'AboutLicence'), /GPL-3\.0-or-later/);
    });

    it("tells the About box's facts", async () => {
        ({ page } = await web.open());
        const about = await textOf(page, 'AboutBox');
        for (const fact of [
            'VAGONUM - Программа для составления 7-значного номера вагона грузового парка',
            '© 2026 VAGONUM',
            'Программирование: команда VAGONUM',
            'Битовые матрицы цифр: команда VAGONUM',
            'Шаблоны номеров: команда VAGONUM',
            'Справочные данные: 7-значная система нумерации вагонов грузового парка',
            'Программа предназначена для моделистов, строящих модели подвижного состава.',
            'сохранить как BMP-файл и нанести номер на модель с помощью компьютера.',
        ]) {
            assert.ok(about.includes(fact), `the About section lacks «${fact}»`);
        }
    });

    it("has the stencil 2 of the pictures as its icon, shown under the page's policy", async () => {
        ({ page } = await web.open());
        const href = await page.$eval('link[rel="icon"]', (link) => link.href);
        assert.match(href, /^data:image\/svg\+xml,/);
        // Drawn in the page itself, where the policy that governs the icon applies: an icon the
        // policy refused would fail to load here.
        const drawn = await within(
            page.evaluate(async (href) => {
                const image = new Image();
                const loaded = new Promise((resolve, reject) => {
                    image.onload = resolve;
                    image.onerror = () => reject(new Error('the icon did not load'));
                });
                image.src = href;
                await loaded;
                // Eleven canvas pixels to a picture pixel, each read at its centre: only a centre
                // that lies on the outline's edge, which the pixel-centre rule settles and the
                // browser blends, may come out either way.
                const scale = 11;
                const side = 82 * scale;
                const canvas = document.createElement('canvas');
                canvas.width = side;
                canvas.height = side;
                const context = canvas.getContext('2d', { willReadFrequently: true });
                context.fillStyle = '#fff';
                context.fillRect(0, 0, side, side);
                context.drawImage(image, 0, 0, side, side);
                const data = context.getImageData(0, 0, side, side).data;
                return Array.from({ length: 82 * 82 }, (_, i) => {
                    const centre = (scale - 1) / 2;
                    const at = ((Math.floor(i / 82) * scale + centre) * side + (i % 82) * scale + centre) * 4;
                    return data[at] < 128 ? 1 : 0;
                });
            }, href),
            'the icon',
        );
        // The first cell of a picture of 2000000 is the glyph 2, 50 columns wide; the icon holds
        // it in its middle.
        const picture = bmpPixels(cliBmp('2000000'));
        const left = (82 - 50) / 2;
        let ink = 0;
        let differing = 0;
        for (let y = 0; y < 82; ++y) {
            for (let x = 0; x < 82; ++x) {
                const column = x - left;
                const expected = column >= 0 && column < 50 ? picture.ink[y * picture.width + column] : 0;
                ink += expected;
                differing += drawn[y * 82 + x] === expected ? 0 : 1;
            }
        }
        assert.ok(ink > 500, 'the glyph has ink');
        assert.ok(differing <= ink / 50, `${differing} of the icon's pixels differ from the glyph's ${ink}`);
    });
});
