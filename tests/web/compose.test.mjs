// Composing numbers through the page's controls: the picture against the command line's, the
// state line, the fields the rules show and hide, the colours and the crisp scaling.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
    assertSamePicture,
    bmpPixels,
    browserSuite,
    cliBmp,
    cliDecode,
    isShown,
    launch,
    optionsOf,
    pick,
    screenPicture,
    shownPicture,
    textOf,
    typeInto,
} from './harness.mjs';

// Each row is done in this order, as a user goes down the window: type, characteristic, template,
// 3rd digit, serial, brake button, 7th digit, axle count. `number` is what the rules make of it.
const compositions = [
    {
        name: 'covered two-axle wagon with a third digit and the brake platform',
        type: 'крытый',
        chars: '2-осный вагон',
        template: '20****Т',
        third: '7',
        serial: '123',
        brake: 'chkBrakeBudka',
        seventh: '2',
        number: '2071232',
    },
    {
        name: 'covered four-axle wagon with the hand brake',
        type: 'крытый',
        chars: '4-осный вагон, объём кузова менее 120 куб.м. (без щитов или самоуплотн. дверей)',
        template: '221***Т',
        serial: '045',
        brake: 'chkHandBrake',
        number: '2210453',
    },
    {
        name: 'flat wagon of narrow ones without a hand brake',
        type: 'платформа',
        chars: '4-осная с длиной рамы до 13,4 м.',
        template: '45****Т',
        third: '9',
        serial: '111',
        brake: 'chkBrakeNone',
        seventh: '8',
        number: '4591118',
    },
    {
        name: 'open wagon without a hand brake, first brake digit',
        type: 'полувагон',
        chars: '4-осный с металлическим кузовом с люками в полу',
        template: '675***Т',
        serial: '900',
        brake: 'chkBrakeNone',
        number: '6759004',
    },
    {
        name: 'milk tank wagon',
        type: 'цистерна',
        chars: '2-сная для первозки молока',
        template: '711***Т',
        serial: '306',
        seventh: '1',
        number: '7113061',
    },
    {
        name: 'refrigerated wagon with the hand brake',
        type: 'изотермический',
        chars: '4-осный вагон с потолочным оборудованием',
        template: '85****Т',
        third: '0',
        serial: '020',
        brake: 'chkHandBrake',
        number: '8500203',
    },
    {
        name: 'transporter with its axle count',
        type: 'прочие',
        chars: 'транспортёр',
        template: '99WW**T',
        serial: '57',
        brake: 'chkBrakeNone',
        seventh: '6',
        axes: '08',
        number: '9908576',
    },
];

const dashed = (number) => `${number.slice(0, 3)}-${number.slice(3)}`;
// The line under a complete number's picture: the number and what it stands for, one sentence.
const stateLine = (number) => `Номер ${dashed(number)}: ${cliDecode(number)}`.replace(/\.?$/, '.');

async function compose(page, row) {
    await pick(page, 'cmbType', row.type);
    await pick(page, 'cmbChars', row.chars);
    await pick(page, 'cmbNumbers', row.template);
    if (row.third !== undefined) {
        await pick(page, 'combo3', row.third);
    }
    await typeInto(page, 'eOwn', row.serial);
    if (row.brake !== undefined) {
        await page.click(`#${row.brake}`);
    }
    if (row.seventh !== undefined) {
        await pick(page, 'combo7', row.seventh);
    }
    if (row.axes !== undefined) {
        await typeInto(page, 'eAxes', row.axes);
    }
}

const web = browserSuite();
let page;

describe('composing through the controls', () => {
    for (const row of compositions) {
        it(row.name, async () => {
            ({ page } = await web.open());
            await compose(page, row);
            assertSamePicture(await shownPicture(page), bmpPixels(cliBmp(row.number)));
            assert.equal(await textOf(page, 'lblState'), stateLine(row.number));
        });
    }

    it('shows the axle count and hides the third digit for the transporter only', async () => {
        ({ page } = await web.open());
        assert.equal(await isShown(page, 'combo3'), true);
        assert.equal(await isShown(page, 'eAxes'), false);
        assert.equal(await isShown(page, 'Label1'), false);
        await compose(page, compositions.at(-1));
        assert.equal(await isShown(page, 'combo3'), false);
        assert.equal(await isShown(page, 'Label2'), false);
        assert.equal(await isShown(page, 'eAxes'), true);
        assert.equal(await page.$eval('#eOwn', (edit) => edit.maxLength), 2);
        // Back to a wagon, the serial takes three digits again and the axle count goes.
        await pick(page, 'cmbType', 'крытый');
        assert.equal(await isShown(page, 'eAxes'), false);
        assert.equal(await page.$eval('#eOwn', (edit) => edit.maxLength), 3);
        assert.equal(await page.$eval('#eOwn', (edit) => edit.value), '');
    });

    it('lists the brake digits of the button that is on', async () => {
        ({ page } = await web.open());
        const digits = () => optionsOf(page, 'combo7');
        assert.deepEqual(await digits(), ['0', '1', '2']);
        await page.click('#chkHandBrake');
        assert.deepEqual(await digits(), ['3']);
        await page.click('#chkBrakeNone');
        assert.deepEqual(await digits(), ['4', '5', '6', '7', '8']);
        // Keyboard: the arrow keys move along the group and turn the next button on.
        await page.focus('#chkBrakeNone');
        await page.keyboard.press('ArrowUp');
        assert.equal(await page.$eval('#chkHandBrake', (radio) => radio.checked), true);
        assert.deepEqual(await digits(), ['3']);
    });
});

describe('the state line', () => {
    it('follows the number from the start through a stale picture', async () => {
        ({ page } = await web.open());
        assert.equal(await textOf(page, 'lblState'), 'Номер 200-***0 ещё не полный.');
        assert.equal((await shownPicture(page)).width, 0);
        await typeInto(page, 'eOwn', '12');
        assert.equal(await textOf(page, 'lblState'), 'Номер 200-***0 ещё не полный.');
        await page.type('#eOwn', '3');
        assert.equal(await textOf(page, 'lblState'), stateLine('2001230'));
        // Another template empties the serial; the picture stays, and the line says it is old.
        await pick(page, 'cmbNumbers', '21****Т');
        assert.equal(
            await textOf(page, 'lblState'),
            'Номер 210-***0 ещё не полный; на картинке номер 200-1230.',
        );
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('2001230')));
    });

    it('answers letters in the serial by leaving the number unfinished', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eOwn', '1а2');
        assert.equal(await page.$eval('#eOwn', (edit) => edit.value), '1а2');
        assert.equal(await textOf(page, 'lblState'), 'Номер 200-***0 ещё не полный.');
        assert.equal((await shownPicture(page)).width, 0);
    });
});

describe('the colours and the scale', () => {
    it('inverts the picture, and draws the next number inverted too', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eOwn', '456');
        await page.click('#N3');
        assert.equal(await page.$eval('#N3', (box) => box.checked), true);
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('2004560', true)));
        await typeInto(page, 'eOwn', '789');
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('2007890', true)));
        await page.click('#N3');
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('2007890')));
    });

    // On a screen of each ratio, each pixel of the picture is a square of whole device pixels
    // both in the canvas and in the screenshot.
    for (const { ratio, scale } of [
        { ratio: 1, scale: 1 },
        { ratio: 1.25, scale: 1 },
        { ratio: 1.5, scale: 2 },
        { ratio: 2, scale: 2 },
        { ratio: 2.625, scale: 3 },
        { ratio: 3, scale: 3 },
    ]) {
        it(`draws each pixel as ${scale} x ${scale} device pixels at ratio ${ratio}`, async () => {
            const screen = await launch({ ratio });
            try {
                ({ page } = await web.open({ browser: screen.browser, viewport: null }));
                await typeInto(page, 'eOwn', '808');
                const expected = bmpPixels(cliBmp('2008080'));
                const shown = await shownPicture(page);
                assert.equal(shown.scale, scale);
                assertSamePicture(shown, expected);
                assertSamePicture(await screenPicture(page, scale, expected), expected);
            } finally {
                await web.closePage();
                await screen.close();
            }
        });
    }

    // A phone: the picture takes the largest whole scale that fits the width, and scrolls in its
    // frame where even its own size does not fit.
    for (const { ratio, scale } of [
        { ratio: 3, scale: 2 },
        { ratio: 2, scale: 1 },
        { ratio: 1, scale: 1 },
    ]) {
        it(`takes a scale of ${scale} 360 px wide at ratio ${ratio}`, async () => {
            ({ page } = await web.open({
                viewport: { width: 360, height: 1400, deviceScaleFactor: ratio },
            }));
            await typeInto(page, 'eOwn', '808');
            const shown = await shownPicture(page);
            assert.equal(shown.scale, scale);
            assertSamePicture(shown, bmpPixels(cliBmp('2008080')));
        });
    }
});

describe('a phone', () => {
    for (const ratio of [1, 3]) {
        it(`fits the page to 360 px without scrolling sideways at ratio ${ratio}`, async () => {
            ({ page } = await web.open({
                viewport: { width: 360, height: 800, deviceScaleFactor: ratio },
            }));
            await typeInto(page, 'eOwn', '123');
            await page.click('#listRadio');
            await page.type('#listEdit', '2201234');
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360);
        });
    }
});

describe('the keyboard', () => {
    it('goes through the controls in the window order and shows where the focus is', async () => {
        ({ page } = await web.open());
        const order = [];
        for (let i = 0; i < 9; ++i) {
            await page.keyboard.press('Tab');
            order.push(
                await page.evaluate(() => {
                    const focused = document.activeElement;
                    const style = getComputedStyle(focused);
                    return `${focused.id}${style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 ? '' : ' (no focus ring)'}`;
                }),
            );
        }
        // The hidden axle count takes no focus; the radio group is one stop, at its button on.
        assert.deepEqual(order, [
            'cmbType',
            'cmbChars',
            'cmbNumbers',
            'combo3',
            'eOwn',
            'combo7',
            'chkBrakeBudka',
            'N3',
            'N2',
        ]);
    });

    it('composes a number with the keyboard alone', async () => {
        ({ page } = await web.open());
        await page.focus('#cmbType');
        await page.keyboard.press('ArrowDown');
        assert.equal(await page.$eval('#cmbChars', (list) => list.options[list.selectedIndex].text), 'двухосная');
        await page.focus('#eOwn');
        await page.keyboard.type('246');
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('4002460')));
    });
});
