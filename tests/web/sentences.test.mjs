// The decal settings' texts of the table the desktop's dialog is tested by too
// (tests/data/decal-form-sentences.tsv), typed into the page's fields as a user types them: the
// size line, the count line, the field marked, the reason it leads to and the message.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';
import { browserSuite, composeSerial, pick, setText, textOf } from './harness.mjs';

const web = browserSuite({ fresh: true, viewport: { width: 1000, height: 1400 } });

const tableLines = readFileSync(new URL('../data/decal-form-sentences.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'));
const head = tableLines[0].split('\t');
const expectedColumns = ['sizeLabel', 'pagesLabel', 'marked', 'reason', 'messageLabel'];
const rows = tableLines.slice(1).map((line) => {
    const cells = line.split('\t').map((cell) => cell.replaceAll('\\n', '\n'));
    assert.equal(cells.length, head.length, line);
    return Object.fromEntries(head.map((column, i) => [column, cells[i]]));
});

// Types the row's settings into the page: the buttons of "source" and "size" clicked, the other
// fields typed into in the table's order; an empty cell is left alone.
async function typeRow(page, row) {
    for (const column of head.slice(1)) {
        const text = row[column];
        if (text === '' || expectedColumns.includes(column)) {
            continue;
        }
        if (column === 'source' || column === 'size') {
            await page.click(`#${text}`);
        } else if (column === 'paperCombo') {
            await pick(page, column, text);
        } else {
            await setText(page, column, text);
        }
    }
    // Typing is over, as in the dialog's test: nothing tells of the list's line being edited.
    await page.evaluate(() => document.activeElement?.blur());
}

// What the page shows, in the table's columns.
async function shown(page) {
    const marked = await page.$$eval('.invalid', (fields) => fields.map((field) => field.id));
    // The reason a marked field leads to: the last of what describes it, after its own help.
    const reason =
        marked.length === 0
            ? ''
            : await page.$eval(`#${marked[0]}`, (field) => {
                  const ids = (field.getAttribute('aria-describedby') ?? '').split(' ').filter((id) => id !== '');
                  return ids.length === 0 ? '' : document.getElementById(ids.at(-1)).textContent;
              });
    return {
        sizeLabel: await textOf(page, 'sizeLabel'),
        pagesLabel: await textOf(page, 'pagesLabel'),
        marked: marked.join(' '),
        reason,
        messageLabel: await textOf(page, 'messageLabel'),
    };
}

describe('the decal settings say what the dialog says', () => {
    for (const row of rows) {
        it(`for ${row.name}`, async () => {
            const { page } = await web.open();
            await composeSerial(page, '123', '200-1230');
            await typeRow(page, row);
            const said = await shown(page);
            assert.deepEqual(
                Object.fromEntries(expectedColumns.map((column) => [column, said[column]])),
                Object.fromEntries(expectedColumns.map((column) => [column, row[column]])),
            );
        });
    }
});
