// The page's layout at a desktop's, a tablet's and a phone's width: at 1280 x 800 the composed
// picture and the decal preview on the screen together, the preview staying there while the page
// scrolls; at any width nothing wider than the window, and both pictures inside their frames.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browserSuite, composeSerial, typeInto } from './harness.mjs';

const web = browserSuite({ fresh: true });
let page;

// The box of each element `ids` names, in CSS pixels of the viewport.
function boxes(ids) {
    return page.evaluate(
        (ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])),
        ids,
    );
}

function assertInside(inner, outer, what) {
    const slack = 0.5;
    assert.ok(
        inner.left >= outer.left - slack && inner.top >= outer.top - slack &&
            inner.right <= outer.right + slack && inner.bottom <= outer.bottom + slack,
        `${what}: ${JSON.stringify(inner)} not within ${JSON.stringify(outer)}`,
    );
}

// Opens the page at `viewport`, with an 8-digit picture drawn first when `eight`, and the number
// 200-1230 composed last, whose sheet the preview then shows.
async function openComposed(viewport, { eight = false } = {}) {
    ({ page } = await web.open({ viewport }));
    if (eight) {
        await page.type('#eight-eSerial', '101');
        await page.waitForFunction(() => document.getElementById('eight-picture').width > 0);
    }
    await composeSerial(page, '123', '200-1230');
    await page.waitForFunction(() => document.getElementById('preview').complete &&
        document.getElementById('preview').naturalWidth > 0);
}

describe('a desktop window', () => {
    // The settings pane gets a screenful of lines to scroll in, at the least: fewer would show a
    // group or two at a time.
    const leastSettings = 300;
    for (const viewport of [
        { width: 1280, height: 800 },
        { width: 1366, height: 768 },
        { width: 1920, height: 1080 },
    ]) {
        it(`shows the composed picture, the preview and the settings at ${viewport.width} x ${viewport.height} without scrolling`, async () => {
            await openComposed(viewport);
            const screen = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
            const got = await boxes(['Image2', 'preview', 'previewFrame', 'GroupBox1', 'ExportDialog', 'decalSettings', 'printNote']);
            assertInside(got.Image2, screen, 'the picture');
            assertInside(got.preview, screen, 'the preview');
            assertInside(got.previewFrame, got.ExportDialog, 'the preview frame');
            assertInside(got.printNote, got.ExportDialog, 'the note under the buttons');
            // Side by side: the settings beside the composer, not under it.
            assert.ok(got.ExportDialog.left >= got.GroupBox1.right, 'two columns');
            assert.ok(got.decalSettings.height >= leastSettings, `the settings ${got.decalSettings.height} px tall`);
            // The settings scroll within their pane, not the pane in the page.
            assert.equal(await page.$eval('#ExportDialog', (pane) => pane.scrollHeight <= pane.clientHeight), true);
            // However narrow its group, no setting reaches over the group's edge, nor a group
            // over the next.
            const over = await page.evaluate(() => {
                const groups = [...document.querySelectorAll('#decalSettings > fieldset')];
                const controls = [...document.querySelectorAll('#decalSettings :is(input, select, textarea, button)')]
                    .filter((control) => control.getClientRects().length > 0)
                    .filter((control) => {
                        const box = control.getBoundingClientRect();
                        const group = control.closest('fieldset').getBoundingClientRect();
                        return box.left < group.left || box.right > group.right;
                    })
                    .map((control) => control.id);
                const overlaps = groups.flatMap((group, i) => groups.slice(i + 1)
                    .filter((other) => {
                        const a = group.getBoundingClientRect();
                        const b = other.getBoundingClientRect();
                        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                    })
                    .map((other) => `${group.querySelector('legend').textContent} over ${other.querySelector('legend').textContent}`));
                return [...controls, ...overlaps];
            });
            assert.deepEqual(over, []);
        });
    }

    it('keeps the preview in view while the page scrolls to the 8-digit section', async () => {
        await openComposed({ width: 1280, height: 800 });
        await page.$eval('#eight-typedNumber', (field) => field.scrollIntoView({ block: 'end' }));
        assert.ok(await page.evaluate(() => window.scrollY) > 400, 'the page scrolled');
        const got = await boxes(['preview', 'eight-typedNumber']);
        assertInside(got.preview, { left: 0, top: 0, right: 1280, bottom: 800 }, 'the preview');
        assertInside(got['eight-typedNumber'], { left: 0, top: 0, right: 1280, bottom: 800 }, 'the field');
    });
});

describe('narrower windows', () => {
    for (const viewport of [
        { width: 768, height: 1000 },
        { width: 360, height: 800, deviceScaleFactor: 3 },
        { width: 320, height: 640, deviceScaleFactor: 2 },
    ]) {
        it(`lays the page out ${viewport.width} px wide with nothing wider than the window`, async () => {
            await openComposed(viewport, { eight: true });
            assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), viewport.width);
            // Every control within the window, none cut off at its edge.
            const cut = await page.evaluate((width) =>
                [...document.querySelectorAll('main select, main input, main button, main textarea')]
                    .filter((element) => element.getClientRects().length > 0)
                    .filter((element) => {
                        const box = element.getBoundingClientRect();
                        return box.left < 0 || box.right > width;
                    })
                    .map((element) => element.id || element.outerHTML.slice(0, 60)), viewport.width);
            assert.deepEqual(cut, []);
            const got = await boxes(['Image2', 'pictureFrame', 'eight-picture', 'eight-pictureFrame', 'preview', 'previewFrame']);
            assertInside(got.Image2, got.pictureFrame, 'the picture');
            assertInside(got['eight-picture'], got['eight-pictureFrame'], 'the 8-digit picture');
            assertInside(got.preview, got.previewFrame, 'the preview');
            // The scale field shows its text whole.
            assert.ok(await page.$eval('#scaleCombo', (field) => field.scrollWidth <= field.clientWidth));
        });

        it(`shows the longest entry of each list whole ${viewport.width} px wide`, async () => {
            ({ page } = await web.open({ viewport }));
            // One list after another, as each may fill the next: the 8-digit kind before its
            // characters, those before their divisions.
            for (const id of ['cmbType', 'cmbChars', 'eight-cmbKind', 'eight-cmbCharacter', 'eight-cmbDivision', 'paperCombo']) {
                await page.$eval(`#${id}`, (list) => {
                    const longest = [...list.options].reduce((a, b) => (b.text.length > a.text.length ? b : a));
                    list.value = longest.value;
                    list.dispatchEvent(new Event('change', { bubbles: true }));
                });
            }
            assert.deepEqual(await page.evaluate(cutLists), []);
        });
    }
});

// The lists in the page whose chosen entry the reader does not see whole, each as "id: text". A
// list of long entries shows its entry in a box of its own, which must wrap it within the
// window; any other list shows it in its own box, which must be as wide as the text in the list's
// font, and the room of its arrow.
function cutLists() {
    const arrow = 20;
    const measure = document.createElement('canvas').getContext('2d');
    return [...document.querySelectorAll('main select')]
        .filter((list) => list.getClientRects().length > 0 && getComputedStyle(list).visibility !== 'hidden')
        .filter((list) => {
            const text = list.selectedOptions[0]?.text ?? '';
            const shown = list.parentElement.querySelector(':scope > .select-text');
            if (shown !== null) {
                const box = shown.getBoundingClientRect();
                return shown.textContent !== text || shown.scrollWidth > shown.clientWidth ||
                    box.left < 0 || box.right > window.innerWidth || getComputedStyle(shown).opacity === '0';
            }
            const style = getComputedStyle(list);
            measure.font = `${style.fontSize} ${style.fontFamily}`;
            const room = list.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - arrow;
            return measure.measureText(text).width > room;
        })
        .map((list) => `${list.id}: ${list.selectedOptions[0]?.text}`);
}

describe('fields of numbers', () => {
    // Narrow in every browser: as wide as the largest number and the arrows, never the twenty
    // digits some browsers give a field of their own.
    const widest = 12;
    for (const viewport of [{ width: 1280, height: 800 }, { width: 768, height: 1000 }, { width: 360, height: 800 }]) {
        it(`show their largest number whole and stay narrow ${viewport.width} px wide`, async () => {
            ({ page } = await web.open({ viewport }));
            const wrong = await page.evaluate((widest) => {
                const measure = document.createElement('canvas').getContext('2d');
                return [...document.querySelectorAll('main input[type="number"]')].flatMap((field) => {
                    // A page box may go on to a sheet of a thousand pages.
                    field.value = field.max.length > 3 ? field.max : '999';
                    const style = getComputedStyle(field);
                    measure.font = `${style.fontSize} ${style.fontFamily}`;
                    const digits = field.offsetWidth / measure.measureText('0').width;
                    return field.scrollWidth > field.clientWidth || digits > widest
                        ? [`${field.id}: ${field.value} in ${field.clientWidth} px, ${digits.toFixed(1)} digits wide`]
                        : [];
                });
            }, widest);
            assert.deepEqual(wrong, []);
        });
    }
});

describe('messages', () => {
    // Each message of the composers stands beside the control it concerns: starting below it by
    // no more than a line's gap, not under other controls further down, and named as its
    // description.
    for (const { name, act, message, control, says } of [
        {
            name: "the typed number's refusal",
            act: async () => {
                await typeInto(page, 'eInn', '22-01');
                await page.click('#N6');
            },
            message: 'numberMessage',
            control: 'eInn',
        },
        {
            name: "the typed number's picture refused",
            act: async () => {
                await typeInto(page, 'eInn', '123');
                await page.click('#N7');
            },
            message: 'numberMessage',
            control: 'eInn',
        },
        {
            name: 'an 8-digit number typed where seven go',
            act: () => typeInto(page, 'eInn', '55650139'),
            message: 'numberMessage',
            control: 'eInn',
        },
        {
            name: "the 8-digit field's answer",
            act: () => typeInto(page, 'eight-typedNumber', '5565013-8'),
            message: 'eight-typedVerdict',
            control: 'eight-typedNumber',
        },
        {
            name: 'no picture to copy yet',
            act: () => page.click('#N2'),
            message: 'pictureMessage',
            control: 'N2',
        },
        {
            name: 'no 8-digit picture to save yet',
            act: () => page.click('#eight-savePicture'),
            message: 'eight-pictureMessage',
            control: 'eight-savePicture',
        },
        {
            name: "a fault of the page's own in the 8-digit field",
            act: async () => {
                await page.$eval('#eight-typedNumber', (field) => {
                    Object.defineProperty(field, 'value', {
                        get() {
                            throw new Error('сбой');
                        },
                    });
                    field.dispatchEvent(new Event('input', { bubbles: true }));
                });
            },
            message: 'eight-typedVerdict',
            control: 'eight-typedNumber',
            says: /^Внутренняя ошибка страницы: сбой$/,
        },
    ]) {
        for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 800 }]) {
            it(`shows ${name} beside its control ${viewport.width} px wide`, async () => {
                ({ page } = await web.open({ viewport }));
                await act();
                const got = await page.evaluate((message, control) => {
                    const shown = document.getElementById(message);
                    const field = document.getElementById(control);
                    return {
                        text: shown.textContent,
                        shown: shown.getBoundingClientRect().toJSON(),
                        // A button's message goes under the row of buttons it is one of.
                        field: (field.closest('.commands') ?? field).getBoundingClientRect().toJSON(),
                        described: (field.getAttribute('aria-describedby') ?? '').split(/\s+/),
                        // Every message line of the page that is not this one stays empty.
                        others: [...document.querySelectorAll('main [role="status"], main [aria-live]')]
                            .filter((other) => other !== shown && !/lblState|zoomLabel|pagesLabel|messageLabel/.test(other.id))
                            .filter((other) => /ошибка|Картинки ещё нет/.test(other.textContent))
                            .map((other) => other.id),
                    };
                }, message, control);
                assert.notEqual(got.text, '', 'a message');
                if (says) {
                    assert.match(got.text, says);
                }
                assert.deepEqual(got.others, []);
                assert.ok(got.described.includes(message), `${control} described by ${got.described}`);
                const gap = got.shown.top - got.field.bottom;
                assert.ok(gap >= -0.5 && gap <= 16, `${message} ${gap} px under ${control}`);
            });
        }
    }
});
