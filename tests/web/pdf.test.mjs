// The page's PDF: every page of the sheet in one document, the very bytes the command line writes
// for the same settings.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browserSuite, cliExport, composeSerial, pick, setText } from './harness.mjs';

const web = browserSuite({ downloads: true, fresh: true, viewport: { width: 1000, height: 1400 } });
let page;

async function setChecked(id, on) {
    if ((await page.$eval(`#${id}`, (box) => box.checked)) !== on) {
        await page.click(`#${id}`);
    }
}

describe('The sheet as a PDF', () => {
    for (const { name, set, cli, file, pages } of [
        {
            name: 'the working number on A4 at a scale',
            set: async () => {},
            cli: ['2001230', '--scale', 'H0', '--prototype-height', '200', '--paper', 'A4'],
            file: 'наклейки-200-1230-H0.pdf',
            pages: 1,
        },
        {
            name: 'knock-out, mirrored, coloured copies with labels over several pages of A5',
            set: async () => {
                await page.click('#heightRadio');
                await setText(page, 'heightEdit', '20');
                await setChecked('knockOutCheck', true);
                await setChecked('mirrorCheck', true);
                await setText(page, 'inkEdit', '#8B1A1A');
                await pick(page, 'paperCombo', 'A5, 148 × 210 мм');
                await setChecked('labelsCheck', true);
                await setText(page, 'copiesSpin', '9');
            },
            cli: ['2001230', '--height', '20', '--invert', '--mirror', '--ink', '8B1A1A', '--paper', 'A5',
                '--labels', '--copies', '9'],
            file: 'наклейки-200-1230-20мм.pdf',
            pages: 2,
        },
    ]) {
        it(`is the command line's document for ${name}`, async () => {
            ({ page } = await web.open());
            await composeSerial(page, '123', '200-1230');
            await set();
            const [expected] = cliExport(cli, 'pdf');
            const got = await web.downloadBy('#savePdfButton');
            assert.equal(got.name, file);
            assert.equal(got.bytes.toString('latin1').match(/\/Type \/Page\b/g)?.length, pages);
            assert.ok(got.bytes.equals(expected), 'the bytes differ from the command line\'s');
        });
    }
});
