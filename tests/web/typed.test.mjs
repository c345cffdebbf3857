// A typed number: decoded with the desktop's texts and drawn, and whatever is not a number
// answered in the page.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
    assertSamePicture,
    bmpPixels,
    browserSuite,
    cliBmp,
    cliDecode,
    shownPicture,
    textOf,
    typeInto,
} from './harness.mjs';

const refusal = 'Номер вагона — это ровно 7 цифр, без пробелов и других знаков.';

const web = browserSuite();
let page;

describe('decoding a typed number', () => {
    for (const number of ['2201234', '9912345', '6041235', '1234567', '0000000']) {
        it(`says what ${number} stands for`, async () => {
            ({ page } = await web.open());
            await typeInto(page, 'eInn', number);
            await page.click('#N6');
            assert.equal(await textOf(page, 'numberMessage'), cliDecode(number));
        });
    }

    it('decodes on Enter in the field', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '5012345');
        await page.keyboard.press('Enter');
        assert.equal(await textOf(page, 'numberMessage'), cliDecode('5012345'));
    });

    it('takes seven characters at most', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '220123456');
        assert.equal(await page.$eval('#eInn', (edit) => edit.value), '2201234');
    });
});

describe('drawing a typed number', () => {
    it('draws it and says that the picture is not the working number', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '9999999');
        await page.click('#N7');
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('9999999')));
        assert.equal(
            await textOf(page, 'lblState'),
            'Номер 200-***0 ещё не полный; на картинке прежний номер 999-9999.',
        );
        await typeInto(page, 'eOwn', '123');
        await typeInto(page, 'eInn', '5551234');
        await page.click('#N7');
        assert.match(await textOf(page, 'lblState'), /^Номер 200-1230: .* На картинке другой номер: 555-1234\.$/);
        assert.equal(await textOf(page, 'numberMessage'), '');
    });
});

describe('what is not a number', () => {
    for (const typed of ['', '22012', '220-123', 'абвгдеж', '2201 34', '٢٢٠١٢٣٤']) {
        it(`answers ${JSON.stringify(typed)} in the page for either command`, async () => {
            ({ page } = await web.open());
            await typeInto(page, 'eOwn', '321');
            const before = await shownPicture(page);
            await typeInto(page, 'eInn', typed);
            await page.click('#N6');
            assert.equal(await textOf(page, 'numberMessage'), refusal);
            await page.click('#N7');
            assert.equal(await textOf(page, 'numberMessage'), refusal);
            assert.deepEqual(await shownPicture(page), before);
            assert.match(await textOf(page, 'lblState'), /^Номер 200-3210: /);
        });
    }
});
