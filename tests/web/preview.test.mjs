// The decal preview as a desktop's: fitted to its frame, at the paper's natural size of 96 CSS
// pixels an inch opening on the decals, magnified by steps or by Ctrl and the wheel around the
// pointer, and any page of the sheet shown.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browserSuite, cliExport, composeSerial, pngPixels, setText } from './harness.mjs';

const web = browserSuite({ fresh: true, viewport: { width: 1280, height: 900 } });
let page;

async function open() {
    ({ page } = await web.open());
    await composeSerial(page, '123', '200-1230');
    await loaded();
}

// Waits until the preview shows a picture of its own.
function loaded() {
    return page.waitForFunction(() => {
        const image = document.getElementById('preview');
        return image.hasAttribute('src') && image.complete && image.naturalWidth > 0;
    });
}

// The preview's box and its frame's inner box, in the viewport's CSS pixels.
function geometry() {
    return page.evaluate(() => {
        const frame = document.getElementById('previewFrame');
        const style = getComputedStyle(frame);
        const outer = frame.getBoundingClientRect();
        const image = document.getElementById('preview').getBoundingClientRect().toJSON();
        return {
            image,
            frame: {
                left: outer.left + frame.clientLeft,
                top: outer.top + frame.clientTop,
                width: frame.clientWidth,
                height: frame.clientHeight,
                padding: Number.parseFloat(style.paddingLeft),
            },
            zoom: document.getElementById('zoomLabel').textContent,
        };
    });
}

// How many dark pixels the frame shows on the screen.
async function darkPixelsShown() {
    const { frame } = await geometry();
    const shot = pngPixels(
        Buffer.from(await page.screenshot({ clip: { x: frame.left, y: frame.top, width: frame.width, height: frame.height } })),
    );
    let dark = 0;
    for (let i = 0; i < shot.rgba.length; i += 4) {
        if (shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] < 150) {
            ++dark;
        }
    }
    return dark;
}

const a4Width = (210 * 96) / 25.4;

describe('the preview', () => {
    it('fits the whole page in its frame', async () => {
        await open();
        const { image, frame } = await geometry();
        const room = { width: frame.width - 2 * frame.padding, height: frame.height - 2 * frame.padding };
        assert.ok(image.width <= room.width + 0.5 && image.height <= room.height + 0.5, JSON.stringify({ image, room }));
        // Filling it one way, in the paper's proportions.
        assert.ok(Math.abs(image.height - room.height) < 0.5 || Math.abs(image.width - room.width) < 0.5);
        assert.ok(Math.abs(image.width / image.height - 210 / 297) < 0.01);
    });

    it('shows the paper at its natural size, on the decals', async () => {
        await open();
        await page.click('#zoomNaturalButton');
        const { image, zoom } = await geometry();
        assert.ok(Math.abs(image.width - a4Width) < 0.5, `${image.width} px wide`);
        assert.equal(zoom, '100 %');
        assert.ok((await darkPixelsShown()) > 50, 'the digits are in view');
    });

    it('goes from one level to the next and back with the buttons', async () => {
        await open();
        await page.click('#zoomNaturalButton');
        const widths = [];
        for (const button of ['#zoomInButton', '#zoomInButton', '#zoomOutButton', '#zoomOutButton', '#zoomOutButton']) {
            await page.click(button);
            widths.push(Math.round((await geometry()).image.width / a4Width * 100));
        }
        assert.deepEqual(widths, [125, 150, 125, 100, 75]);
        // From the fitted size on to the next level above it.
        await page.click('#zoomFitButton');
        const fitted = (await geometry()).image.width;
        await page.click('#zoomInButton');
        const larger = (await geometry()).image.width;
        assert.ok(larger > fitted && larger <= fitted * 1.6, `${fitted} px to ${larger} px`);
    });

    it('magnifies around the pointer with Ctrl and the wheel', async () => {
        await open();
        await page.click('#zoomNaturalButton');
        const before = await geometry();
        const x = before.frame.left + 200;
        const y = before.frame.top + 150;
        const point = (g) => [(x - g.image.left) / g.image.width, (y - g.image.top) / g.image.height];
        await page.mouse.move(x, y);
        await page.keyboard.down('Control');
        await page.mouse.wheel({ deltaY: -200 });
        await page.keyboard.up('Control');
        await page.waitForFunction((width) => document.getElementById('preview').getBoundingClientRect().width > width + 1, {}, before.image.width);
        const after = await geometry();
        assert.ok(after.image.width > before.image.width * 1.2, `${after.image.width} px`);
        const [fx, fy] = point(before);
        const [gx, gy] = point(after);
        assert.ok(Math.abs((fx - gx) * after.image.width) < 1.5 && Math.abs((fy - gy) * after.image.height) < 1.5,
            `${[fx, fy]} moved to ${[gx, gy]}`);
        // The page itself is not zoomed by the browser.
        assert.equal(await page.evaluate(() => window.visualViewport.scale), 1);
    });

    it('shows any page of the sheet, the one saved', async () => {
        await open();
        await page.click('#heightRadio');
        await setText(page, 'heightEdit', '20');
        await setText(page, 'copiesSpin', '100');
        const expected = cliExport(['2001230', '--height', '20', '--paper', 'A4', '--copies', '100'], 'svg');
        assert.ok(expected.length > 2);
        await setText(page, 'pageSpin', '3');
        await page.waitForFunction(
            async (svg) => {
                const image = document.getElementById('preview');
                return (await (await fetch(image.src)).text()) === svg;
            },
            { polling: 100 },
            expected[2].toString('utf8'),
        );
        assert.equal(await page.$eval('#svgPage', (field) => field.value), '3');
        // One step on from the spin's arrow key.
        await page.focus('#pageSpin');
        await page.keyboard.press('ArrowUp');
        await page.waitForFunction(
            async (svg) => (await (await fetch(document.getElementById('preview').src)).text()) === svg,
            { polling: 100 },
            expected[3].toString('utf8'),
        );
    });
});
