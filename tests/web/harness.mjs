// What the page's tests share: the system Chromium with a fresh profile, the page opened from the
// disk with every request outside it refused and counted, the console watched for errors, and the
// command line's pictures as the reference.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { inflateSync } from 'node:zlib';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, afterEach, before } from 'node:test';
import { pathToFileURL } from 'node:url';

const here = new URL('.', import.meta.url).pathname;
const source = resolve(here, '../..');

export const pagePath = process.env.VAGONUM_PAGE ?? join(source, 'build/web/vagonum.html');
export const cliPath = process.env.VAGONUM_CLI ?? join(source, 'build/dev/src/cli/vagonum-cli');
const chromiumPath = process.env.VAGONUM_CHROMIUM || '/usr/bin/chromium';

export const pageUrl = pathToFileURL(pagePath).href;

/// The exit status of a file of tests that cannot run here, which CTest counts as skipped.
export const skipStatus = 77;

/// Ends the process with `skipStatus`, saying why, unless every file in `needs` ({what: path})
/// is there.
export function skipWithout(needs) {
    const missing = Object.entries(needs).filter(([, path]) => !path || !existsSync(path));
    if (missing.length > 0) {
        for (const [what, path] of missing) {
            console.log(`skipped: no ${what}${path ? ` at ${path}` : ''}`);
        }
        console.log('tools/web.sh test builds the page and installs what its tests need');
        process.exit(skipStatus);
    }
}

skipWithout({
    page: pagePath,
    Chromium: chromiumPath,
    'command line': cliPath,
    "tests' node modules": join(here, 'node_modules/puppeteer-core/package.json'),
});
// Loaded only once it is known to be there, so that its absence is told as the others are.
const { default: puppeteer } = await import('puppeteer-core');

/// How long any one wait of a test for the page or the browser may take, in ms: a button that
/// stays disabled or a download that never begins fails the test in seconds.
export const waitLimit = 15000;

/// Resolves as `promise` does, or fails with `what` once `waitLimit` has passed.
export function within(promise, what) {
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: nothing within ${waitLimit / 1000} s`)), waitLimit);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

/// A browser of its own with a fresh profile; `close()` ends it and removes the profile. With a
/// `ratio` the browser's window has that device pixel ratio and its own size, as on a real
/// screen: the emulated ratios of `openPage` lay a page out as on the screen but scale the
/// picture of it afterwards, pixel snapping and all.
export async function launch({ ratio } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'vagonum-web-'));
    const args = [
        '--headless',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox cannot start as root, and is kept everywhere else.
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    if (ratio !== undefined) {
        args.push(`--force-device-scale-factor=${ratio}`, '--window-size=900,1400');
    }
    const browser = await puppeteer.launch({
        executablePath: chromiumPath,
        headless: true,
        args,
        defaultViewport: ratio === undefined ? undefined : null,
    });
    return {
        browser,
        profile,
        async close() {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

/// Opens the page in a new tab and waits until it is usable. `problems` collects every console
/// error, uncaught exception and request that would leave the page. The viewport is emulated
/// unless `viewport` is null, which keeps the browser window's. With `fresh` the page's storage is
/// cleared and the page opened again: pages from the disk share their storage, and this one then
/// begins from the default settings.
export async function openPage(browser, { viewport = { width: 900, height: 1000 }, fresh = false } = {}) {
    const page = await browser.newPage();
    page.setDefaultTimeout(waitLimit);
    const problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') {
            problems.push(`console ${message.type()}: ${message.text()}`);
        }
    });
    page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        const url = request.url();
        if (url === pageUrl || url.startsWith('data:') || url.startsWith('blob:')) {
            request.continue();
        } else {
            problems.push(`request: ${url}`);
            request.abort();
        }
    });
    if (viewport !== null) {
        await page.setViewport({ deviceScaleFactor: 1, ...viewport });
    }
    // Usable once ready; what is off the first screen is all there once settled.
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-settled="true"]');
    if (fresh) {
        await page.evaluate(() => localStorage.clear());
        await page.reload();
        await page.waitForSelector('html[data-settled="true"]');
    }
    return { page, problems };
}

/// The hooks of a file of tests, registered where it is called: one browser for the file, and
/// after each test its page closed, the page's problems none, and its downloads removed. Returns
/// {open, closePage, downloadBy, grantClipboard, downloads, cdp}:
/// - `open(options)` opens the page for a test as `openPage` does, with `viewport` and `fresh`
///   as given here unless `options` tells them, in `options.browser` for a browser of the test's
///   own; returns {page, problems}.
/// - `closePage()` closes it before the test ends (its problems are still checked after it).
/// - `downloadBy(selector)` clicks `selector` in the page and returns the download it starts as
///   {name, bytes}; with `downloads` each page's downloads go to a folder of its own, `downloads`.
/// - `grantClipboard()` lets the page read and write the clipboard.
export function browserSuite({ downloads = false, ...defaults } = {}) {
    let session = null;
    let page = null;
    let problems = null;
    const suite = {
        cdp: null,
        downloads: undefined,
        async open({ browser = session.browser, ...options } = {}) {
            if (downloads) {
                suite.downloads = mkdtempSync(join(tmpdir(), 'vagonum-downloads-'));
                await suite.cdp.send('Browser.setDownloadBehavior', {
                    behavior: 'allow',
                    downloadPath: suite.downloads,
                    eventsEnabled: true,
                });
            }
            ({ page, problems } = await openPage(browser, { ...defaults, ...options }));
            return { page, problems };
        },
        async closePage() {
            await page?.close();
            page = null;
        },
        async downloadBy(selector) {
            const { cdp } = suite;
            const names = new Map();
            const done = new Promise((resolve, reject) => {
                const begin = (event) => names.set(event.guid, event.suggestedFilename);
                const progress = (event) => {
                    if (event.state === 'completed' || event.state === 'canceled') {
                        cdp.off('Browser.downloadWillBegin', begin);
                        cdp.off('Browser.downloadProgress', progress);
                        if (event.state === 'completed') {
                            resolve(event.guid);
                        } else {
                            reject(new Error('download cancelled'));
                        }
                    }
                };
                cdp.on('Browser.downloadWillBegin', begin);
                cdp.on('Browser.downloadProgress', progress);
            });
            await page.click(selector);
            const guid = await within(done, `the download by ${selector}`);
            // Chromium keeps the download under its guid when told only to allow it.
            const stored = readdirSync(suite.downloads).find(
                (name) => name === guid || name === names.get(guid),
            );
            return { name: names.get(guid), bytes: readFileSync(join(suite.downloads, stored)) };
        },
        async grantClipboard() {
            // A page from the disk has an opaque origin, which only a grant to every origin
            // reaches.
            await suite.cdp.send('Browser.grantPermissions', {
                permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
            });
        },
    };
    before(async () => {
        session = await launch();
        suite.cdp = await session.browser.target().createCDPSession();
    });
    after(async () => {
        await session?.close();
    });
    afterEach(async () => {
        try {
            assert.deepEqual(problems, []);
        } finally {
            await suite.closePage();
            problems = null;
            if (suite.downloads !== undefined) {
                rmSync(suite.downloads, { recursive: true, force: true });
                suite.downloads = undefined;
            }
        }
    });
    return suite;
}

/// The BMP bytes `vagonum-cli draw` writes for `number`.
export function cliBmp(number, invert = false) {
    const args = ['draw', number, '-o', '-'];
    if (invert) {
        args.push('--invert');
    }
    return execFileSync(cliPath, args);
}

/// The command line's decoding of a 7-digit number, without the line's end.
export function cliDecode(number) {
    return execFileSync(cliPath, ['decode', number], { encoding: 'utf8' }).replace(/\n$/, '');
}

/// The pages `vagonum-cli export` writes for `args` as files of `extension` ('svg', 'png'): one
/// file, or FILE-1, FILE-2, ... in the order of their numbers.
export function cliExport(args, extension) {
    const dir = mkdtempSync(join(tmpdir(), 'vagonum-cli-export-'));
    try {
        execFileSync(cliPath, ['export', ...args, '-o', join(dir, `sheet.${extension}`)]);
        return readdirSync(dir)
            .sort((a, b) => a.localeCompare(b, 'en', { numeric: true }))
            .map((name) => readFileSync(join(dir, name)));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

/// The pixels of a 24-bit bottom-up BMP as {width, height, ink}, one byte a pixel from the top
/// row, 1 where the pixel is black; any other colour than black or white fails.
export function bmpPixels(bytes) {
    const offset = bytes.readUInt32LE(10);
    const width = bytes.readInt32LE(18);
    const height = bytes.readInt32LE(22);
    if (bytes.readUInt16LE(28) !== 24 || height <= 0) {
        throw new Error('not a 24-bit bottom-up BMP');
    }
    const rowSize = Math.ceil((width * 3) / 4) * 4;
    const ink = new Uint8Array(width * height);
    for (let y = 0; y < height; ++y) {
        const row = offset + (height - 1 - y) * rowSize;
        for (let x = 0; x < width; ++x) {
            const [b, g, r] = bytes.subarray(row + x * 3, row + x * 3 + 3);
            const sum = r + g + b;
            if (sum !== 0 && sum !== 765) {
                throw new Error(`grey pixel ${r},${g},${b} at ${x},${y}`);
            }
            ink[y * width + x] = sum === 0 ? 1 : 0;
        }
    }
    return { width, height, ink };
}

/// The picture in the RGBA pixels `rgba`, an image `stride` pixels wide, whose every picture pixel
/// is a square of `scale` x `scale` image pixels from `left`, `top` on: {width: columns, height:
/// rows, ink, faults}, with a fault (the first five) for each image pixel not opaque and exactly
/// black or white and each square not of one colour.
function squares(rgba, stride, { left = 0, top = 0, columns, rows, scale }) {
    const faults = [];
    const ink = new Array(columns * rows);
    for (let row = 0; row < rows; ++row) {
        for (let column = 0; column < columns; ++column) {
            let first = -1;
            for (let dy = 0; dy < scale; ++dy) {
                for (let dx = 0; dx < scale; ++dx) {
                    const i = ((top + row * scale + dy) * stride + left + column * scale + dx) * 4;
                    const [r, g, b, a] = [rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]];
                    const level = r + g + b;
                    if (a !== 255 || (level !== 0 && level !== 765)) {
                        faults.push(`colour ${r},${g},${b},${a} at ${column},${row}`);
                    }
                    const value = level === 0 ? 1 : 0;
                    if (first === -1) {
                        first = value;
                    } else if (value !== first) {
                        faults.push(`picture pixel ${column},${row} is not one colour`);
                    }
                }
            }
            ink[row * columns + column] = first;
        }
    }
    return { width: columns, height: rows, ink, faults: faults.slice(0, 5) };
}

/// The picture the page holds in the canvas `id` (the main window's `Image2` unless told), read
/// back from it: each picture pixel must be a square of `scale` x `scale` canvas pixels of one
/// colour, exactly black or white. Returns {width, height, scale, ink, faults}; how the screen
/// shows the canvas is `screenPicture`'s.
export async function shownPicture(page, id = 'Image2') {
    const canvas = await page.evaluate((id) => {
        const canvas = document.getElementById(id);
        const scale = Number(canvas.dataset.scale ?? 0);
        const faults = [];
        if (canvas.width === 0 || scale === 0) {
            return { width: 0, height: 0, scale, faults };
        }
        const width = Number(canvas.dataset.width);
        const height = Number(canvas.dataset.height);
        if (canvas.width !== width * scale || canvas.height !== height * scale) {
            faults.push(`canvas ${canvas.width}x${canvas.height} for the picture at ${scale}`);
        }
        // The box is laid out in 1/64 CSS pixels; the canvas must cover its device pixels.
        const box = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        if (Math.abs(box.width * ratio - canvas.width) > 0.05 ||
            Math.abs(box.height * ratio - canvas.height) > 0.05) {
            faults.push(`canvas ${canvas.width}x${canvas.height} shown at ${box.width}x${box.height} CSS px, ratio ${ratio}`);
        }
        // Read through a copy, so that the page's own canvas is never read back from.
        const copy = document.createElement('canvas');
        copy.width = canvas.width;
        copy.height = canvas.height;
        const context = copy.getContext('2d', { willReadFrequently: true });
        context.drawImage(canvas, 0, 0);
        const data = context.getImageData(0, 0, copy.width, copy.height).data;
        let binary = '';
        for (let i = 0; i < data.length; i += 0x8000) {
            binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
        }
        return { width, height, scale, stride: copy.width, rgba: btoa(binary), faults };
    }, id);
    const { width, height, scale, faults } = canvas;
    if (canvas.rgba === undefined) {
        return { width, height, scale, ink: [], faults };
    }
    const read = squares(Buffer.from(canvas.rgba, 'base64'), canvas.stride, { columns: width, rows: height, scale });
    return { width, height, scale, ink: read.ink, faults: [...faults, ...read.faults].slice(0, 5) };
}

/// How many pixels of two pictures of the same size differ.
export function differingPixels(a, b) {
    let count = 0;
    for (let i = 0; i < a.length; ++i) {
        if (a[i] !== b[i]) {
            ++count;
        }
    }
    return count;
}

/// Fails unless a picture read back (`shownPicture`, `screenPicture`, `copiedPicture`) has no
/// faults and the size and pixels of `expected` (as `bmpPixels` gives them).
export function assertSamePicture(shown, expected) {
    assert.deepEqual(shown.faults, []);
    assert.equal(shown.width, expected.width);
    assert.equal(shown.height, expected.height);
    assert.equal(differingPixels(shown.ink, expected.ink), 0);
}

/// Picks the option with the text `text` in the list `id`, as a user would.
export async function pick(page, id, text) {
    const value = await page.$eval(
        `#${id}`,
        (select, wanted) => [...select.options].find((option) => option.text === wanted)?.value,
        text,
    );
    if (value === undefined) {
        throw new Error(`${id} has no item ${text}`);
    }
    await page.select(`#${id}`, value);
}

/// Replaces the text of the edit `id` by typing `text` into it, key by key.
export async function typeInto(page, id, text) {
    await page.click(`#${id}`, { count: 3 });
    await page.keyboard.press('Backspace');
    await page.type(`#${id}`, text);
}

/// Empties the field `id` at once, as a user's selecting all and deleting would, and types `text`
/// into it.
export async function setText(page, id, text) {
    await page.$eval(`#${id}`, (field) => {
        field.value = '';
        field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.type(`#${id}`, text);
}

/// The texts of the options of the list `id`.
export async function optionsOf(page, id) {
    return page.$eval(`#${id}`, (list) => [...list.options].map((option) => option.text));
}

export async function textOf(page, id) {
    return page.$eval(`#${id}`, (element) => element.textContent);
}

/// Whether the control `id` can be seen (a hidden one keeps its place, invisible).
export async function isShown(page, id) {
    return page.$eval(`#${id}`, (element) => {
        const style = getComputedStyle(element);
        return style.visibility !== 'hidden' && style.display !== 'none';
    });
}

// The chunks of a PNG file in their order, as {type, body}.
function pngChunks(bytes) {
    const chunks = [];
    let offset = 8;
    while (offset < bytes.length) {
        const length = bytes.readUInt32BE(offset);
        chunks.push({
            type: bytes.toString('latin1', offset + 4, offset + 8),
            body: bytes.subarray(offset + 8, offset + 8 + length),
        });
        offset += 12 + length;
    }
    return chunks;
}

/// The chunks of a PNG file in their order as {type, body}, its image data as one IDAT chunk
/// inflated: what two files deflated by different coders have alike when they hold the same.
export function pngInflated(bytes) {
    const chunks = pngChunks(bytes);
    const at = chunks.findIndex(({ type }) => type === 'IDAT');
    const data = chunks.filter(({ type }) => type === 'IDAT').map(({ body }) => body);
    const rest = chunks.filter(({ type }) => type !== 'IDAT');
    if (at >= 0) {
        rest.splice(at, 0, { type: 'IDAT', body: inflateSync(Buffer.concat(data)) });
    }
    return rest;
}

// The rows of a PNG's image data with their filters undone: `height` rows of `stride` bytes, a
// filter taking the byte `step` before as the pixel's left neighbour (a pixel's bytes, or 1 where a
// pixel has fewer than 8 bits).
function pngRows(chunks, stride, step, height) {
    const raw = inflateSync(Buffer.concat(chunks.filter(({ type }) => type === 'IDAT').map(({ body }) => body)));
    const rows = [];
    let previous = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        if (filter > 4) {
            throw new Error(`filter ${filter} in row ${y}`);
        }
        const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= step ? line[i - step] : 0;
            const b = previous[i];
            const c = i >= step ? previous[i - step] : 0;
            const p = a + b - c;
            const paeth =
                Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c)
                    ? a
                    : Math.abs(p - b) <= Math.abs(p - c)
                      ? b
                      : c;
            const add = [0, a, b, (a + b) >> 1, paeth][filter];
            line[i] = (line[i] + add) & 0xff;
        }
        rows.push(line);
        previous = line;
    }
    return rows;
}

/// The pixels of an 8-bit RGB or RGBA PNG without interlacing, as {width, height, rgba}.
export function pngPixels(bytes) {
    const chunks = pngChunks(bytes);
    const header = chunks.find(({ type }) => type === 'IHDR')?.body;
    if (header === undefined || header[8] !== 8 || (header[9] !== 2 && header[9] !== 6) || header[12] !== 0) {
        throw new Error('not an 8-bit RGB or RGBA PNG without interlacing');
    }
    const width = header.readUInt32BE(0);
    const height = header.readUInt32BE(4);
    const channels = header[9] === 6 ? 4 : 3;
    const rgba = new Uint8Array(width * height * 4);
    pngRows(chunks, width * channels, channels, height).forEach((line, y) => {
        for (let x = 0; x < width; ++x) {
            rgba.set(line.subarray(x * channels, x * channels + 3), (y * width + x) * 4);
            rgba[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
    });
    return { width, height, rgba };
}

/// The picture as the screen shows it: a screenshot of `Image2` at the device's pixels, each
/// picture pixel of which must be a square of `scale` x `scale` device pixels of exactly black or
/// white. The canvas is read from each device pixel next to its layout position, and the reading
/// closest to `expected` (pixels as `bmpPixels` gives them) is returned as {width, height, ink,
/// faults}, like `shownPicture`'s.
export async function screenPicture(page, scale, expected) {
    const { x, y, ratio, columns, rows } = await page.$eval('#Image2', (canvas) => {
        const box = canvas.getBoundingClientRect();
        return {
            ...box.toJSON(),
            ratio: window.devicePixelRatio,
            columns: Number(canvas.dataset.width),
            rows: Number(canvas.dataset.height),
        };
    });
    // Puppeteer takes a clip in whole CSS pixels: the one around the canvas, and the device
    // pixel the canvas begins at inside it (a whole one at a whole ratio).
    const clipX = Math.floor(x);
    const clipY = Math.floor(y);
    const shot = pngPixels(
        Buffer.from(
            await page.screenshot({
                clip: {
                    x: clipX,
                    y: clipY,
                    width: Math.ceil(x + (columns * scale) / ratio) - clipX,
                    height: Math.ceil(y + (rows * scale) / ratio) - clipY,
                },
            }),
        ),
    );
    // The browser snaps the canvas to a device pixel next to where layout put it.
    const readAt = (left, top) => squares(shot.rgba, shot.width, { left, top, columns, rows, scale });
    const near = (position) => [...new Set([Math.floor(position * ratio), Math.ceil(position * ratio)])];
    let best = null;
    for (const left of near(x - clipX)) {
        for (const top of near(y - clipY)) {
            const read = readAt(left, top);
            read.differing = differingPixels(read.ink, expected.ink);
            if (
                best === null ||
                read.faults.length + read.differing < best.faults.length + best.differing
            ) {
                best = read;
            }
        }
    }
    return best;
}

/// Waits until the decal settings name `number` as the one they take ("200-1230"); they follow
/// right after the frame that shows its picture.
export async function waitForCurrent(page, number) {
    await page.waitForFunction(
        (text) => document.getElementById('currentText').textContent === text,
        {},
        `Текущий номер: ${number}`,
    );
}

/// Types `serial` into the serial field and waits until the decal settings have taken the number
/// it completes, `dashed` as they name it ("200-1230").
export async function composeSerial(page, serial, dashed) {
    await typeInto(page, 'eOwn', serial);
    await waitForCurrent(page, dashed);
}

/// The picture on the clipboard, read as a PNG, as {types (of the clipboard's item), width,
/// height, ink, faults}, like `shownPicture`'s.
export async function copiedPicture(page) {
    return within(copiedPixels(page), 'the picture on the clipboard');
}

function copiedPixels(page) {
    return page.evaluate(async () => {
        const [item] = await navigator.clipboard.read();
        const bitmap = await createImageBitmap(await item.getType('image/png'));
        const canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const ink = [];
        const faults = [];
        for (let i = 0; i < data.length; i += 4) {
            const level = data[i] + data[i + 1] + data[i + 2];
            if (data[i + 3] !== 255 || (level !== 0 && level !== 765)) {
                faults.push(`colour ${data[i]},${data[i + 1]},${data[i + 2]},${data[i + 3]} at pixel ${i / 4}`);
            }
            ink.push(level === 0 ? 1 : 0);
        }
        return { types: item.types, width: bitmap.width, height: bitmap.height, ink, faults: faults.slice(0, 5) };
    });
}

/// A PNG with a palette of 1, 2 or 4 bits a pixel: {width, height, depth, palette (an array of
/// [r, g, b]), transparency (tRNS bytes), pixelsPerMetre ([x, y] with the unit), indices (one a
/// pixel, from the top row)}.
export function palettePng(bytes) {
    const chunks = pngChunks(bytes);
    const png = {};
    for (const { type, body } of chunks) {
        if (type === 'IHDR') {
            png.width = body.readUInt32BE(0);
            png.height = body.readUInt32BE(4);
            png.depth = body[8];
            if (body[9] !== 3 || body[12] !== 0) {
                throw new Error('not a PNG with a palette without interlacing');
            }
        } else if (type === 'PLTE') {
            png.palette = [];
            for (let i = 0; i < body.length; i += 3) {
                png.palette.push([body[i], body[i + 1], body[i + 2]]);
            }
        } else if (type === 'tRNS') {
            png.transparency = [...body];
        } else if (type === 'pHYs') {
            png.pixelsPerMetre = [body.readUInt32BE(0), body.readUInt32BE(4), body[8]];
        }
    }
    png.indices = new Uint8Array(png.width * png.height);
    const perByte = 8 / png.depth;
    const mask = (1 << png.depth) - 1;
    pngRows(chunks, Math.ceil((png.width * png.depth) / 8), 1, png.height).forEach((line, y) => {
        for (let x = 0; x < png.width; ++x) {
            const byte = line[Math.floor(x / perByte)];
            const shift = 8 - png.depth * ((x % perByte) + 1);
            png.indices[y * png.width + x] = (byte >> shift) & mask;
        }
    });
    return png;
}
