// The 8-digit section: numbers composed through its controls against the command line's
// pictures, its state line, the typed field's answers against the command line's `check`,
// `decode` and `numbers`, the BMP download, and the decals taking its number.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { describe, it } from 'node:test';
import {
    assertSamePicture,
    bmpPixels,
    browserSuite,
    cliBmp,
    cliExport,
    cliPath,
    composeSerial,
    copiedPicture,
    isShown,
    optionsOf,
    pick,
    setText,
    shownPicture,
    textOf,
    typeInto,
    waitForCurrent,
} from './harness.mjs';

const cli = (...args) => {
    try {
        return execFileSync(cliPath, args, { encoding: 'utf8' }).replace(/\n$/, '');
    } catch (error) {
        // `check` ends with 1 for a wrong number and still answers.
        if (error.status === 1) {
            return error.stdout.replace(/\n$/, '');
        }
        throw error;
    }
};
// The eight digits of seven with the check digit the command line gives them.
const withCheckDigit = (seven) => cli('check', seven).split(' → ')[1].replace('-', '');
const written = (eight) => `${eight.slice(0, 7)}-${eight.slice(7)}`;
// A number of the 2005 table as the list of completions shows it.
const fromBook = (eight) => `${written(eight)} — в справочнике 2005 г.`;
// The numbers of the 2005 table that fit a pattern; the command line ends with 2 where none do.
const tableNumbers = (pattern) => {
    try {
        return cli('numbers', pattern).split('\n');
    } catch (error) {
        if (error.status === 2) {
            return [];
        }
        throw error;
    }
};
// The numbers `check` offers for a wrong one, as written.
const likely = (number) => cli('check', number).split('может быть, ')[1].split(', ');

// Each row goes down the section as a user does: kind, characteristic, division, 2nd and 3rd
// digit, the platform, the serial, the 7th digit. `seven` is the number the table makes of it.
const compositions = [
    { name: 'a covered wagon with the platform', kind: '2 — Крытый', platform: 'withPlatform', serial: '123', seven: '2001239' },
    { name: 'a covered wagon without, 7th digit picked', kind: '2 — Крытый', third: '4', serial: '077', seventh: '5', seven: '2040775' },
    { name: 'a gondola with 2nd and 3rd digits', kind: '6 — Полувагон', second: '3', third: '7', serial: '004', seventh: '2', seven: '6370042' },
    { name: 'a gondola of another characteristic', kind: '6 — Полувагон', character: '8 — 4-осный, с глухим кузовом', serial: '512', seven: '6805120' },
    { name: 'a wagon of the 9th kind, two serial places', kind: '9 — Прочие', serial: '45', seven: '9000450' },
    { name: 'a private gondola', kind: '5 — Полувагон (собственный)', serial: '456', seventh: '7', seven: '5274567' },
    { name: 'a private refrigerated wagon, one serial place', kind: '5 — Изотермический (собственный)', serial: '3', seven: '5800030' },
];

async function compose(page, row) {
    await pick(page, 'eight-cmbKind', row.kind);
    if (row.character !== undefined) {
        await pick(page, 'eight-cmbCharacter', row.character);
    }
    if (row.second !== undefined) {
        await pick(page, 'eight-combo2', row.second);
    }
    if (row.third !== undefined) {
        await pick(page, 'eight-combo3', row.third);
    }
    if (row.platform !== undefined) {
        await page.click(`#eight-${row.platform}`);
    }
    await typeInto(page, 'eight-eSerial', row.serial);
    if (row.seventh !== undefined) {
        await pick(page, 'eight-combo7', row.seventh);
    }
}

// Each test begins from the default settings.
const web = browserSuite({ downloads: true, fresh: true, viewport: { width: 1000, height: 1400 } });
let page;

async function open() {
    ({ page } = await web.open());
}

// The one SVG page `vagonum-cli export` writes for `args`.
function cliSvg(args) {
    const pages = cliExport(args, 'svg');
    assert.equal(pages.length, 1);
    return pages[0];
}

describe('composing an 8-digit number through the controls', () => {
    for (const row of compositions) {
        it(row.name, async () => {
            await open();
            await compose(page, row);
            const number = withCheckDigit(row.seven);
            assertSamePicture(await shownPicture(page, 'eight-picture'), bmpPixels(cliBmp(number)));
            assert.match(await textOf(page, 'eight-lblState'), new RegExp(`^Номер ${written(number)}: `));
        });
    }

    it('shows, hides and enables the controls as the rows allow', async () => {
        await open();
        // A covered wagon: no choice of 2nd digit or division, a choice of platform.
        assert.equal(await isShown(page, 'eight-combo2'), false);
        assert.equal(await isShown(page, 'eight-digit2Label'), false);
        assert.equal(await isShown(page, 'eight-combo3'), true);
        assert.equal(await page.$eval('#eight-cmbDivision', (list) => list.disabled), true);
        assert.equal(await page.$eval('#eight-withPlatform', (radio) => radio.disabled), false);
        assert.equal(await page.$eval('#eight-withoutPlatform', (radio) => radio.checked), true);
        assert.deepEqual(await optionsOf(page, 'eight-combo7'), ['0', '1', '2', '3', '4', '5', '6', '7', '8']);
        await page.click('#eight-withPlatform');
        assert.equal(await isShown(page, 'eight-combo7'), false);
        assert.equal(await textOf(page, 'eight-platformNote'), '');
        // Another kind: the book splits it, and tells the platform itself.
        await pick(page, 'eight-cmbKind', '3 — Прочие');
        assert.equal(await page.$eval('#eight-cmbDivision', (list) => list.disabled), false);
        assert.equal(await page.$eval('#eight-withPlatform', (radio) => radio.disabled), true);
        assert.equal(await textOf(page, 'eight-platformNote'), 'Справочник здесь другой площадки не допускает.');
        // A private wagon says nothing of it.
        await pick(page, 'eight-cmbKind', '5 — Крытый (собственный)');
        assert.equal(await page.$eval('#eight-withPlatform', (radio) => radio.checked), false);
        assert.equal(await page.$eval('#eight-withoutPlatform', (radio) => radio.checked), false);
        assert.equal(await textOf(page, 'eight-platformNote'), 'У собственного вагона 7-я цифра о площадке не говорит.');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.maxLength), 3);
        await pick(page, 'eight-cmbKind', '9 — Прочие');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.maxLength), 2);
    });

    it('keeps out of the serial what its places do not admit', async () => {
        await open();
        await page.click('#eight-eSerial');
        await page.keyboard.type('1a2');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.value), '12');
        // The caret stayed after the 1 through the refused letter, so the 2 came next to it.
        await page.keyboard.press('Home');
        await page.keyboard.type('x');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.value), '12');
        await page.keyboard.type('7');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.value), '712');
    });
});

describe('the state line', () => {
    it('follows the number from the start through a stale picture', async () => {
        await open();
        assert.equal(await textOf(page, 'eight-lblState'), 'Номер 200***0-* ещё не полный.');
        assert.equal((await shownPicture(page, 'eight-picture')).width, 0);
        await typeInto(page, 'eight-eSerial', '123');
        assert.equal(
            await textOf(page, 'eight-lblState'),
            'Номер 2001230-8: Крытый, 4-осный, объем кузова менее 120 куб.м, характеристики не содержит, без тормозной площадки; номер типа 0200, тара 22,7 т, длина по осям сцепления 14730 мм.',
        );
        // A serial cut short leaves the number open; the picture stays and the line still tells
        // of it, then of the lists.
        const drawn = await textOf(page, 'eight-lblState');
        await page.keyboard.press('Backspace');
        assert.equal(await textOf(page, 'eight-lblState'), `${drawn} Набираемый номер 20012*0-* ещё не полный.`);
        assertSamePicture(await shownPicture(page, 'eight-picture'), bmpPixels(cliBmp('20012308')));
    });
});

describe('the typed field', () => {
    const verdict = () => textOf(page, 'eight-typedVerdict');
    const choices = () => page.$$eval('#eight-typedChoices button', (buttons) => buttons.map((b) => b.textContent));

    it('gives a right number its verdict', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '5565 0139');
        // The command line's decoding, a sentence here.
        assert.equal(await verdict(), `${cli('decode', '55650139')}.`);
        assert.deepEqual(await choices(), ['5565013-9']);
    });

    it('offers a wrong number the likely intended ones, each a click away', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '5565013-8');
        assert.equal(await verdict(), `${cli('decode', '55650138')}.`);
        assert.equal(await textOf(page, 'eight-typedChoicesTitle'), 'Возможно, имелся в виду:');
        const offered = await choices();
        assert.deepEqual(offered, likely('55650138'));
        await page.click('#eight-typedChoices button:nth-child(2)');
        const chosen = offered[1].replace('-', '');
        assertSamePicture(await shownPicture(page, 'eight-picture'), bmpPixels(cliBmp(chosen)));
        assert.match(await textOf(page, 'eight-lblState'), new RegExp(`^Номер ${offered[1]}: `));
    });

    it('completes a pattern with the numbers of the table', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '6001??3');
        const all = cli('numbers', '6001??3?').split('\n');
        assert.equal(
            await verdict(),
            `Подходят ${all.length} номеров с верной контрольной цифрой; все они есть в справочнике 2005 г.`,
        );
        assert.deepEqual(await choices(), all.slice(0, 10).map(fromBook));
    });

    it('marks each completion the table knows, and those only', async () => {
        await open();
        const cases = [
            { pattern: '5565?13?', title: 'Подходящие номера:' },
            { pattern: '2942676?', title: 'Подходящие номера:' },
            { pattern: '2?42676?', title: 'Подходящие номера; первые 9 — из справочника 2005 г.:' },
        ];
        for (const { pattern, title } of cases) {
            await typeInto(page, 'eight-typedNumber', pattern);
            const table = tableNumbers(pattern);
            const known = cli('numbers', '--any', pattern)
                .split('\n')
                .map((number) => [number, table.includes(number)]);
            assert.equal(await textOf(page, 'eight-typedChoicesTitle'), title, pattern);
            assert.deepEqual(
                await choices(),
                known.map(([number, inBook]) => (inBook ? fromBook(number) : written(number))),
                pattern,
            );
            // The mark is in what a screen reader reads, not in colour alone.
            const read = await page.$$eval('#eight-typedChoices button', (buttons) =>
                buttons.map((b) => [b.textContent, b.title]),
            );
            for (const [text, title] of read) {
                assert.equal(title, `Показать номер ${text}`, pattern);
            }
        }
    });

    it('completes a pattern beyond the table with the numbers whose check digit is right', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '2?42676?');
        const known = cli('numbers', '2?42676?').split('\n');
        const any = cli('numbers', '--any', '2?42676?').split('\n');
        assert.equal(
            await verdict(),
            `Подходят ${any.length} номеров с верной контрольной цифрой; из них в справочнике 2005 г. — ${known.length}.`,
        );
        assert.equal(await textOf(page, 'eight-typedChoicesTitle'), `Подходящие номера; первые ${known.length} — из справочника 2005 г.:`);
        const rest = any.filter((number) => !known.includes(number));
        assert.deepEqual(await choices(), [...known.map(fromBook), ...rest.map(written)]);
    });

    it('shows seven digits with their check digit at Enter, the lists following', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '6001003');
        await page.keyboard.press('Enter');
        const number = withCheckDigit('6001003');
        assertSamePicture(await shownPicture(page, 'eight-picture'), bmpPixels(cliBmp(number)));
        assert.equal(await page.$eval('#eight-cmbKind', (list) => list.selectedOptions[0].text), '6 — Полувагон');
        assert.equal(await page.$eval('#eight-eSerial', (edit) => edit.value), '100');
    });

    it('draws a right number the table lacks as the command line does', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '29426764');
        assert.equal(await verdict(), `${cli('decode', '29426764')}.`);
        await page.keyboard.press('Enter');
        assertSamePicture(await shownPicture(page, 'eight-picture'), bmpPixels(cliBmp('29426764')));
    });

    it('waits while a number is still being typed', async () => {
        await open();
        await typeInto(page, 'eight-typedNumber', '');
        for (const key of '5565 01') {
            await page.keyboard.type(key);
            assert.equal(await verdict(), '', await page.$eval('#eight-typedNumber', (field) => field.value));
        }
        // A letter can never become a number, nor a ninth digit one.
        await page.keyboard.type('x');
        assert.match(await verdict(), /^Номер — 8 цифр/);
        await typeInto(page, 'eight-typedNumber', '556501391');
        assert.match(await verdict(), /^Номер — 8 цифр/);
    });

    it('answers anything else with how a number is written, in the page', async () => {
        await open();
        const howTo =
            'Номер — 8 цифр или 7 без контрольной, «?» на месте неизвестной цифры; пробелы и дефис ' +
            'перед контрольной цифрой допустимы: 5565 0139, 5565013-9, 6001??3?.';
        // The dash stands before the check digit alone, and once.
        for (const text of ['abc', '123456789', '5565?13-', '556501-39', '55-650139', '5565013-9-']) {
            await typeInto(page, 'eight-typedNumber', text);
            assert.equal(await verdict(), howTo, text);
            assert.deepEqual(await choices(), [], text);
            await page.keyboard.press('Enter');
            assert.equal((await shownPicture(page, 'eight-picture')).width, 0, text);
        }
    });
});

describe('the picture as a file and on the clipboard', () => {
    for (const invert of [false, true]) {
        it(`saves the command line's BMP bytes${invert ? ', inverted' : ''}`, async () => {
            await open();
            await typeInto(page, 'eight-eSerial', '123');
            if (invert) {
                await page.click('#eight-invertColors');
            }
            const file = await web.downloadBy('#eight-savePicture');
            assert.equal(file.name, invert ? '2001230-8-инверсия.bmp' : '2001230-8.bmp');
            assert.ok(file.bytes.equals(cliBmp('20012308', invert)));
        });
    }

    it('says there is no picture yet', async () => {
        await open();
        await page.click('#eight-savePicture');
        assert.equal(await textOf(page, 'eight-pictureMessage'), 'Картинки ещё нет: сначала составьте номер.');
        assert.deepEqual(readdirSync(web.downloads), []);
    });

    it('copies a PNG of the picture', async () => {
        await open();
        await web.grantClipboard();
        await typeInto(page, 'eight-eSerial', '987');
        await page.click('#eight-invertColors');
        await page.click('#eight-copyPicture');
        await page.waitForFunction(() => document.getElementById('eight-pictureMessage').textContent !== '');
        assert.equal(await textOf(page, 'eight-pictureMessage'), 'Картинка скопирована в буфер обмена.');
        assertSamePicture(await copiedPicture(page), bmpPixels(cliBmp(withCheckDigit('2009870'), true)));
    });
});

describe('the decals of an 8-digit number', () => {
    it('take the number of the section last worked in', async () => {
        await open();
        await composeSerial(page, '123', '200-1230');
        await typeInto(page, 'eight-eSerial', '123');
        await waitForCurrent(page, '2001230-8');
        assert.equal(await textOf(page, 'seriesText'), 'Серия этого вагона: 200????-?');
        // Back in the main window's section, its number again.
        await typeInto(page, 'eOwn', '124');
        await waitForCurrent(page, '200-1240');
        await page.click('#eight-invertColors');
        await waitForCurrent(page, '2001230-8');
    });

    it('print a series of the 8-digit number as the command line does', async () => {
        await open();
        await typeInto(page, 'eight-eSerial', '003');
        const first = withCheckDigit('2000030');
        await waitForCurrent(page, written(first));
        await page.click('#seriesRadio');
        await page.click('#seriesCountOnRadio');
        await setText(page, 'countEdit', '3');
        const numbers = cli('numbers', '200?????', '--count', '3', '--from', first).split('\n');
        assert.equal(numbers[0], first);
        assert.equal(await textOf(page, 'pagesLabel'), '3 наклейки на 1 листе');
        const expected = cliSvg([...numbers, '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4']);
        assert.ok((await web.downloadBy('#saveButton')).bytes.equals(expected));
    });

    it('print a list mixing 7 and 8 digits as the command line does', async () => {
        await open();
        await page.click('#listRadio');
        await setText(page, 'listEdit', '2201234\n5565013-9\n220-1235\n6001 0030\n');
        assert.equal(await textOf(page, 'messageLabel'), '');
        const expected = cliSvg(['2201234', '55650139', '2201235', '60010030', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4']);
        assert.ok((await web.downloadBy('#saveButton')).bytes.equals(expected));
        // A number the table does not know is printed, and named; a wrong check digit is not.
        const unknown = withCheckDigit('1000000');
        await setText(page, 'listEdit', `2201234\n${unknown}\n`);
        // Told while its line is edited, as the dialog tells it.
        await page.keyboard.press('ArrowUp');
        assert.equal(
            await textOf(page, 'messageLabel'),
            `Строка 2 списка: номера ${written(unknown)} нет в справочнике 2005 г.; он будет напечатан.`,
        );
        await setText(page, 'listEdit', '2201234\n5565013-8\n');
        assert.equal(
            await textOf(page, 'messageLabel'),
            'Строка 2 списка — у номера 5565013-8 неверная контрольная цифра, должна быть 9.',
        );
        assert.equal(await page.$eval('#saveButton', (button) => button.disabled), true);
    });
});
