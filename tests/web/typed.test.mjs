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

const refusal = 'Номер вагона — это 7 цифр, можно с пробелом или дефисом после третьей: 220 1234.';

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

    for (const typed of ['220 1234', '220-1234', ' 220 1234 ']) {
        it(`takes ${JSON.stringify(typed)} as the number 2201234 for either command`, async () => {
            ({ page } = await web.open());
            await typeInto(page, 'eInn', typed);
            assert.equal(await page.$eval('#eInn', (edit) => edit.value), typed);
            await page.click('#N6');
            assert.equal(await textOf(page, 'numberMessage'), cliDecode('2201234'));
            await page.click('#N7');
            assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('2201234')));
        });
    }
});

describe('drawing a typed number', () => {
    it('draws it and says that the picture is not the working number', async () => {
        ({ page } = await web.open());
        await typeInto(page, 'eInn', '9999999');
        await page.click('#N7');
        assertSamePicture(await shownPicture(page), bmpPixels(cliBmp('9999999')));
        assert.equal(
            await textOf(page, 'lblState'),
            'Номер 200-***0 ещё не полный; на картинке номер 999-9999.',
        );
        await typeInto(page, 'eOwn', '123');
        await typeInto(page, 'eInn', '5551234');
        await page.click('#N7');
        assert.match(await textOf(page, 'lblState'), /^Номер 200-1230: .* На картинке другой номер: 555-1234\.$/);
        assert.equal(await textOf(page, 'numberMessage'), '');
    });
});

// Pastes `text` into the field `id` at once, as the clipboard would.
async function pasteInto(page, id, text) {
    await page.$eval(
        `#${id}`,
        (field, text) => {
            field.focus();
            field.value = text;
            field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste', data: text }));
        },
        text,
    );
}

describe('an 8-digit number in the 7-digit field', () => {
    for (const { how, enter, text } of [
        { how: 'pasted', enter: pasteInto, text: '55650139' },
        { how: 'pasted with its check digit apart', enter: pasteInto, text: '5565013-9' },
        { how: 'typed', enter: typeInto, text: '5565 0139' },
    ]) {
        it(`goes to the 8-digit field, ${how}, instead of being cut`, async () => {
            ({ page } = await web.open());
            await enter(page, 'eInn', text);
            assert.equal(await page.$eval('#eInn', (edit) => edit.value), '');
            assert.equal(await page.$eval('#eight-typedNumber', (edit) => edit.value), text);
            assert.equal(
                await textOf(page, 'numberMessage'),
                `Номер ${text} — 8-значный: он перенесён в поле «Проверка номера» раздела 8-значной нумерации, а не обрезан до семи цифр.`,
            );
            // The 8-digit field answers it as it answers the number typed there.
            const verdict = await textOf(page, 'eight-typedVerdict');
            await typeInto(page, 'eight-typedNumber', '55650139');
            assert.notEqual(verdict, '');
            assert.equal(await textOf(page, 'eight-typedVerdict'), verdict);
            // Nothing of it was drawn as a 7-digit number.
            await page.click('#N7');
            assert.equal(await textOf(page, 'numberMessage'), refusal);
            assert.equal((await shownPicture(page)).width, 0);
        });
    }

    it('leaves a longer text where it is, refused', async () => {
        ({ page } = await web.open());
        await pasteInto(page, 'eInn', '220123456');
        assert.equal(await page.$eval('#eInn', (edit) => edit.value), '220123456');
        assert.equal(await page.$eval('#eight-typedNumber', (edit) => edit.value), '');
        await page.click('#N6');
        assert.equal(await textOf(page, 'numberMessage'), refusal);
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
