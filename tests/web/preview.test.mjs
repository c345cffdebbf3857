// The decal preview as a desktop's: fitted to its frame, at the paper's natural size of 96 CSS
// pixels an inch opening on the decals, magnified by steps or by Ctrl and the wheel around the
// pointer, any page of the sheet shown, and the natural size measured with a ruler.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browserSuite, cliExport, composeSerial, pngPixels, setText, textOf } from './harness.mjs';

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

    // A table of sheets: the preview drawn and the saved page drawn, both at the preview's size on
    // its white ground, differ only where a digit's edge is antialiased.
    for (const row of [
        {
            name: 'the third and fourth pages of copies',
            set: async () => {
                await page.click('#heightRadio');
                await setText(page, 'heightEdit', '20');
                await setText(page, 'copiesSpin', '100');
            },
            cli: ['2001230', '--height', '20', '--paper', 'A4', '--copies', '100'],
            pages: [3, 4],
        },
        {
            name: 'a mirrored coloured knock-out with labels',
            set: async () => {
                await page.click('#listRadio');
                await setText(page, 'listEdit', '2201234\n604-1235\n55650139\n');
                await page.click('#heightRadio');
                await setText(page, 'heightEdit', '12');
                await page.click('#knockOutCheck');
                await page.click('#mirrorCheck');
                await setText(page, 'inkEdit', '8B1A1A');
                await page.click('#labelsCheck');
            },
            cli: ['2201234', '604-1235', '55650139', '--height', '12', '--invert', '--mirror', '--ink', '8B1A1A',
                '--labels', '--paper', 'A4'],
            pages: [1],
        },
    ]) {
        it(`shows the page chosen as it is saved: ${row.name}`, async () => {
            await open();
            await row.set();
            const saved = cliExport(row.cli, 'svg');
            for (const [i, number] of row.pages.entries()) {
                if (i === 0) {
                    await setText(page, 'pageSpin', String(number));
                } else {
                    // One step on from the spin's arrow key.
                    await page.focus('#pageSpin');
                    await page.keyboard.press('ArrowUp');
                }
                await page.waitForFunction((alt) => document.getElementById('preview').alt === alt, {}, `Лист ${number} из ${saved.length}`);
                await loaded();
                const { differing, dark } = await compareDrawn(saved[number - 1].toString('utf8'));
                assert.ok(dark > 500, `${dark} dark pixels on page ${number}`);
                assert.ok(differing < 10, `${differing} of ${dark} dark pixels differ on page ${number}`);
            }
        });
    }
});

// The preview shown now and the SVG `saved`, each drawn on white at the preview's size in CSS
// pixels, the preview once it has loaded: how many pixels differ by more than an antialiased edge
// can, and how many are dark in the saved one.
function compareDrawn(saved) {
    return page.evaluate(async (saved) => {
        const image = document.getElementById('preview');
        const box = image.getBoundingClientRect();
        const width = Math.round(box.width);
        const height = Math.round(box.height);
        const draw = async (url) => {
            const picture = new Image(width, height);
            picture.src = url;
            await picture.decode();
            const canvas = document.createElement('canvas');
            canvas.width = width;
            canvas.height = height;
            const context = canvas.getContext('2d');
            context.fillStyle = '#fff';
            context.fillRect(0, 0, width, height);
            context.drawImage(picture, 0, 0, width, height);
            return context.getImageData(0, 0, width, height).data;
        };
        const url = URL.createObjectURL(new Blob([saved], { type: 'image/svg+xml' }));
        const [shown, expected] = [await draw(image.src), await draw(url)];
        URL.revokeObjectURL(url);
        let differing = 0;
        let dark = 0;
        for (let i = 0; i < shown.length; i += 4) {
            let most = 0;
            for (let c = 0; c < 3; ++c) {
                most = Math.max(most, Math.abs(shown[i + c] - expected[i + c]));
            }
            differing += most > 96 ? 1 : 0;
            dark += expected[i] + expected[i + 1] + expected[i + 2] < 384 ? 1 : 0;
        }
        return { differing, dark };
    }, saved);
}

// Opens the calibration from its button and waits until it is up.
async function openCalibration() {
    await page.click('#calibrateButton');
    await page.waitForFunction(() => document.getElementById('calibrateDialog').open);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'measuredEdit');
}

function dialogOpen() {
    return page.$eval('#calibrateDialog', (dialog) => dialog.open);
}

// Chromium lays out in 64ths of a CSS pixel, to which the bar's length is rounded.
function barWidth() {
    return page.$eval('#calibrationBar', (bar) => bar.getBoundingClientRect().width);
}

const natural = 96 / 25.4;

describe('the calibration of the natural size', () => {
    it('corrects the natural size by a ruler and keeps it for the next visit', async () => {
        await open();
        await page.click('#zoomNaturalButton');
        await openCalibration();
        assert.ok(Math.abs((await barWidth()) - 10 * natural) < 0.02, `${await barWidth()} px`);
        assert.equal(await textOf(page, 'calibrationState'), 'Сейчас натуральный размер взят из данных экрана.');
        assert.equal(await textOf(page, 'calibrateTitle'), 'Натуральный размер по линейке');
        await page.type('#measuredEdit', '12,5');
        await page.click('#calibrateOkButton');
        assert.equal(await dialogOpen(), false);
        let { image, zoom } = await geometry();
        assert.ok(Math.abs(image.width - (a4Width * 10) / 12.5) < 0.5, `${image.width} px wide`);
        assert.equal(zoom, '100 %');
        // The steps go on from the corrected natural size.
        await page.click('#zoomInButton');
        ({ image, zoom } = await geometry());
        assert.ok(Math.abs(image.width - (a4Width * 10 * 1.25) / 12.5) < 0.5, `${image.width} px wide`);
        assert.equal(zoom, '125 %');
        assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('vagonum.screen'))), { correction: 0.8 });

        // The next visit takes it.
        await page.reload();
        await page.waitForSelector('html[data-settled="true"]');
        await composeSerial(page, '123', '200-1230');
        await loaded();
        await page.click('#zoomNaturalButton');
        ({ image } = await geometry());
        assert.ok(Math.abs(image.width - (a4Width * 10) / 12.5) < 0.5, `${image.width} px wide`);
        // Measured again, the bar is drawn at the corrected size and the correction corrected;
        // the point is read as well as the comma.
        await openCalibration();
        assert.ok(Math.abs((await barWidth()) - 8 * natural) < 0.02, `${await barWidth()} px`);
        assert.equal(
            await textOf(page, 'calibrationState'),
            'Сейчас натуральный размер выверен по линейке: по данным экрана полоска была бы 12,5 мм.',
        );
        await page.type('#measuredEdit', '9.6 мм');
        await page.keyboard.press('Enter');
        assert.equal(await dialogOpen(), false);
        ({ image } = await geometry());
        assert.ok(Math.abs(image.width - (a4Width * 8) / 9.6) < 0.5, `${image.width} px wide`);

        // Reset, the browser's own natural size is back, and kept.
        await openCalibration();
        await page.click('#calibrateResetButton');
        assert.equal(await dialogOpen(), false);
        ({ image } = await geometry());
        assert.ok(Math.abs(image.width - a4Width) < 0.5, `${image.width} px wide`);
        assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('vagonum.screen'))), { correction: 1 });
    });

    it('refuses a length that is none beside its field, and a cancel changes nothing', async () => {
        await open();
        await page.click('#zoomNaturalButton');
        const outside = 'На экране полоска бывает от 5 до 20 мм: приложите линейку к самой полоске и измерьте ещё раз.';
        const cases = [
            { typed: '', reason: 'Введите длину полоски в миллиметрах, например 12,5.' },
            { typed: 'двенадцать', reason: 'Длина — число миллиметров, например 12,5 или 12.5.' },
            { typed: '4,5', reason: outside },
            { typed: '25', reason: outside },
        ];
        for (const { typed, reason } of cases) {
            await openCalibration();
            await page.type('#measuredEdit', typed);
            await page.click('#calibrateOkButton');
            assert.equal(await dialogOpen(), true, typed);
            assert.equal(await textOf(page, 'measuredError'), reason);
            const marks = await page.evaluate(() => {
                const edit = document.getElementById('measuredEdit');
                const field = edit.getBoundingClientRect();
                const said = document.getElementById('measuredError').getBoundingClientRect();
                return {
                    invalid: edit.getAttribute('aria-invalid'),
                    describedBy: edit.getAttribute('aria-describedby'),
                    beside: said.left >= field.right && said.top < field.bottom && said.bottom > field.top,
                };
            });
            assert.deepEqual(marks, { invalid: 'true', describedBy: 'measuredError', beside: true }, typed);
            // Typed again, the reason goes.
            await page.type('#measuredEdit', '1');
            assert.equal(await textOf(page, 'measuredError'), '');
            assert.equal(await page.$eval('#measuredEdit', (edit) => edit.getAttribute('aria-invalid')), 'false');
            await page.click('#calibrateCancelButton');
            assert.equal(await dialogOpen(), false);
        }
        // Escape is a cancel too.
        await openCalibration();
        await page.type('#measuredEdit', '12');
        await page.keyboard.press('Escape');
        assert.equal(await dialogOpen(), false);
        const { image } = await geometry();
        assert.ok(Math.abs(image.width - a4Width) < 0.5, `${image.width} px wide`);
        assert.equal(await page.evaluate(() => localStorage.getItem('vagonum.screen')), null);
    });

    it('takes a kept correction no ruler could give as none', async () => {
        await open();
        for (const kept of ['{"correction":7}', '{"correction":"0.8"}', 'not json']) {
            await page.evaluate((value) => localStorage.setItem('vagonum.screen', value), kept);
            await page.reload();
            await page.waitForSelector('html[data-settled="true"]');
            await composeSerial(page, '123', '200-1230');
            await loaded();
            await page.click('#zoomNaturalButton');
            const { image } = await geometry();
            assert.ok(Math.abs(image.width - a4Width) < 0.5, `${kept}: ${image.width} px wide`);
        }
    });
});
