// The page's shell: it passes every event of its controls to the core's working number, or in the
// 8-digit section to its composer, and shows what the core holds afterwards, as the desktop
// windows do. No rule lives here.

const listIds = ['cmbType', 'cmbChars', 'cmbNumbers', 'combo3', 'combo7'];
const editIds = ['eOwn', 'eAxes'];
const buttonIds = ['chkBrakeBudka', 'chkHandBrake', 'chkBrakeNone'];

const byId = (id) => document.getElementById(id);

const pictureMessage = byId('pictureMessage');
const numberMessage = byId('numberMessage');

function say(element, text, kind) {
    element.textContent = text;
    element.className = kind ?? '';
}

// A fault of the page itself is shown where the user looks, in the message line `where` beside
// the controls the handler serves, never left to the console alone.
function guard(handler, where = pictureMessage) {
    const showFault = (error) => say(where, `Внутренняя ошибка страницы: ${error?.message ?? error}`, 'refusal');
    return (...args) => {
        try {
            const result = handler(...args);
            if (result instanceof Promise) {
                result.catch(showFault);
            }
        } catch (error) {
            showFault(error);
        }
    };
}

// Each of these writes only what differs: on every key the fields are shown again, mostly as they
// were, and each write of the same would still be styled and laid out again before the frame.
function setShown(element, shown) {
    element.classList.toggle('kept-hidden', !shown);
    setAttr(element, 'aria-hidden', shown ? 'false' : 'true');
}

function setAttr(element, name, value) {
    if (element.getAttribute(name) !== value) {
        element.setAttribute(name, value);
    }
}

function setText(element, text) {
    if (element.textContent !== text) {
        element.textContent = text;
    }
}

function setStyle(element, name, value) {
    if (element.style[name] !== value) {
        element.style[name] = value;
    }
}

function setData(element, name, value) {
    if (element.dataset[name] !== value) {
        element.dataset[name] = value;
    }
}

function sameItems(select, items) {
    if (select.options.length !== items.length) {
        return false;
    }
    return items.every((item, i) => select.options[i].text === item);
}

function showList(select, list) {
    if (!sameItems(select, list.items)) {
        select.replaceChildren(
            ...list.items.map((item, i) => {
                const option = document.createElement('option');
                option.value = String(i);
                option.text = item;
                return option;
            }),
        );
    }
    select.selectedIndex = list.itemIndex;
    setShown(showChosen(select) ?? select, list.shown);
}

// A list of long entries shows the one chosen in a box of its own, wrapped over as many lines as
// it needs, under the list itself, which takes the clicks and keys as ever. Returns that box, or
// null for any other field.
function showChosen(field) {
    const box = field.parentElement;
    if (!(field instanceof HTMLSelectElement) || !box.classList.contains('select-box')) {
        return null;
    }
    setText(box.querySelector('.select-text'), field.selectedOptions[0]?.text ?? '');
    return box;
}

function showEdit(input, field) {
    if (input.maxLength !== field.maxLength) {
        input.maxLength = field.maxLength;
    }
    // Setting the same text would move the caret to the end under the user's fingers.
    if (input.value !== field.text) {
        input.value = field.text;
    }
    setShown(input, field.shown);
}

class PictureView {
    constructor(canvas, frame) {
        this.canvas = canvas;
        this.frame = frame;
        this.picture = null;
    }

    show(picture) {
        this.picture = picture;
        this.paint();
    }

    // Each pixel of the picture becomes a square of whole device pixels, as many as the device
    // pixel ratio rounds to and the frame has room for, so the stencil stays crisp on any screen.
    scale() {
        const ratio = window.devicePixelRatio || 1;
        const room = this.frame.clientWidth * ratio;
        let scale = Math.max(1, Math.round(ratio));
        while (scale > 1 && this.picture.width * scale > room) {
            scale -= 1;
        }
        return { scale, ratio };
    }

    paint() {
        const canvas = this.canvas;
        const picture = this.picture;
        if (picture === null) {
            canvas.width = 0;
            canvas.height = 0;
            canvas.style.width = '0px';
            canvas.style.height = '0px';
            return;
        }
        const { scale, ratio } = this.scale();
        const width = picture.width * scale;
        const height = picture.height * scale;
        // A key gives a picture of the same size nearly always: setting the canvas's size again,
        // even to the same, would lay the page out again, and the pixels are all written below.
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        setStyle(canvas, 'width', `${width / ratio}px`);
        setStyle(canvas, 'height', `${height / ratio}px`);
        setData(canvas, 'scale', String(scale));
        setData(canvas, 'width', String(picture.width));
        setData(canvas, 'height', String(picture.height));
        const context = canvas.getContext('2d');
        const image = context.createImageData(width, height);
        const rgba = new Uint32Array(image.data.buffer);
        // Ink is exactly black and ground exactly white, opaque; the byte order of the words
        // does not matter for these two.
        const ink = 0xff000000;
        const ground = 0xffffffff;
        for (let y = 0; y < picture.height; ++y) {
            const from = y * picture.width;
            const first = y * scale * width;
            for (let x = 0; x < picture.width; ++x) {
                const colour = picture.pixels[from + x] !== 0 ? ink : ground;
                rgba.fill(colour, first + x * scale, first + (x + 1) * scale);
            }
            for (let row = 1; row < scale; ++row) {
                rgba.copyWithin(first + row * width, first, first + width);
            }
        }
        context.putImageData(image, 0, 0);
    }

    // The picture at its own size, one pixel a pixel, as a PNG.
    png() {
        const picture = this.picture;
        const canvas = document.createElement('canvas');
        canvas.width = picture.width;
        canvas.height = picture.height;
        const context = canvas.getContext('2d');
        const image = context.createImageData(picture.width, picture.height);
        for (let i = 0; i < picture.pixels.length; ++i) {
            const level = picture.pixels[i] !== 0 ? 0 : 255;
            image.data.set([level, level, level, 255], i * 4);
        }
        context.putImageData(image, 0, 0);
        return new Promise((resolve, reject) => {
            canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('PNG'))), 'image/png');
        });
    }
}

// A picture is named by the number it shows; before the first one the name the page gave it,
// which says what will appear there, stays.
function nameCanvas(canvas, name) {
    canvas.dataset.emptyName ??= canvas.getAttribute('aria-label');
    setAttr(canvas, 'aria-label', name || canvas.dataset.emptyName);
}

// The type of each kind of file a save of a page writes.
const fileTypes = { svg: 'image/svg+xml', png: 'image/png', dxf: 'image/vnd.dxf' };

// The buttons that save every page in one archive, which wait while one is made.
const archiveButtons = ['saveZipButton', 'savePngZipButton', 'saveDxfZipButton'];

function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // The download has taken the bytes by the time the next task runs.
    setTimeout(() => URL.revokeObjectURL(url), 0);
}

// PNG files of 1 or 2 bits a pixel with a palette, as the desktop writes a sheet's page.
const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(parts) {
    let crc = 0xffffffff;
    for (const part of parts) {
        for (let i = 0; i < part.length; ++i) {
            crc = crcTable[(crc ^ part[i]) & 0xff] ^ (crc >>> 8);
        }
    }
    return (crc ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
    const head = new Uint8Array(8);
    const view = new DataView(head.buffer);
    view.setUint32(0, data.length);
    const name = new TextEncoder().encode(type);
    head.set(name, 4);
    const tail = new Uint8Array(4);
    new DataView(tail.buffer).setUint32(0, crc32([name, data]));
    return [head, data, tail];
}

function bigEndian(...values) {
    const bytes = new Uint8Array(values.length * 4);
    const view = new DataView(bytes.buffer);
    values.forEach((value, i) => view.setUint32(i * 4, value));
    return bytes;
}

// Each bit of a byte, the most significant first, as the low bit of a pair in 16 bits.
const spreadTable = (() => {
    const table = new Uint16Array(256);
    for (let byte = 0; byte < 256; ++byte) {
        let wide = 0;
        for (let k = 0; k < 8; ++k) {
            if (byte & (0x80 >> k)) {
                wide |= 1 << (14 - 2 * k);
            }
        }
        table[byte] = wide;
    }
    return table;
})();

// The PNG file of a page from its planes (`pagePlanes`), chunk for chunk as the desktop writes it.
async function pagePng(planes) {
    const { width, height } = planes;
    const ink = planes.inkBits;
    const black = planes.blackBits;
    const monoBytes = (width + 7) >> 3;
    const twoBits = black !== null;
    const rowBytes = twoBits ? (width + 3) >> 2 : monoBytes;
    // Each row a filter byte of 0 and its pixels: filters help only images of 8 bits a sample.
    const rows = new Uint8Array(height * (rowBytes + 1));
    for (let y = 0; y < height; ++y) {
        const at = y * (rowBytes + 1) + 1;
        const from = y * monoBytes;
        if (!twoBits) {
            rows.set(ink.subarray(from, from + monoBytes), at);
            continue;
        }
        // Index 2, black, where the ruler or a text is; else 1, the ink, on a decal.
        for (let i = 0; i < monoBytes; ++i) {
            const marked = black[from + i];
            const wide = (spreadTable[marked] << 1) | spreadTable[ink[from + i] & ~marked & 0xff];
            rows[at + 2 * i] = wide >> 8;
            if (2 * i + 1 < rowBytes) {
                rows[at + 2 * i + 1] = wide & 0xff;
            }
        }
    }
    const deflated = new Uint8Array(
        await new Response(new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer(),
    );
    const inkColour = planes.ink.slice(1).match(/../g).map((hex) => Number.parseInt(hex, 16));
    const palette = new Uint8Array([255, 255, 255, ...inkColour, ...(twoBits ? [0, 0, 0] : [])]);
    const header = new Uint8Array([...bigEndian(width, height), twoBits ? 2 : 1, 3, 0, 0, 0]);
    const resolution = new Uint8Array([...bigEndian(planes.dotsPerMetre, planes.dotsPerMetre), 1]);
    return new Blob(
        [
            new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
            ...pngChunk('IHDR', header),
            ...pngChunk('PLTE', palette),
            // The ground's entry is clear; the entries after it are opaque.
            ...pngChunk('tRNS', new Uint8Array([0])),
            ...pngChunk('pHYs', resolution),
            ...pngChunk('tEXt', new TextEncoder().encode('Software\0VAGONUM')),
            ...pngChunk('IDAT', deflated),
            ...pngChunk('IEND', new Uint8Array(0)),
        ],
        { type: 'image/png' },
    );
}

// The date and time of `when` as a ZIP entry holds them, in the two-second steps of DOS.
function dosDateTime(when) {
    const year = Math.min(Math.max(when.getFullYear(), 1980), 2107);
    return {
        time: (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1),
        date: ((year - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate(),
    };
}

/// A ZIP archive of `files` ({name, bytes: Uint8Array}), each stored as it is, its name in UTF-8.
/// Throws a RangeError for what a ZIP archive without its 64-bit extension cannot hold: more than
/// 65,535 files or 4 GiB.
function zipArchive(files, when = new Date()) {
    if (files.length > 0xffff) {
        throw new RangeError('too many files for a ZIP archive');
    }
    const { time, date } = dosDateTime(when);
    const encoder = new TextEncoder();
    const entries = [];
    const directory = [];
    let offset = 0;
    for (const { name, bytes } of files) {
        const nameBytes = encoder.encode(name);
        const crc = crc32([bytes]);
        // Bit 11: the name is UTF-8; method 0: stored; version 2.0, the first with folders.
        const head = (signature, size) => {
            const view = new DataView(new ArrayBuffer(size));
            view.setUint32(0, signature, true);
            return view;
        };
        const fields = (view, at) => {
            view.setUint16(at, 20, true);
            view.setUint16(at + 2, 0x0800, true);
            view.setUint16(at + 4, 0, true);
            view.setUint16(at + 6, time, true);
            view.setUint16(at + 8, date, true);
            view.setUint32(at + 10, crc, true);
            view.setUint32(at + 14, bytes.length, true);
            view.setUint32(at + 18, bytes.length, true);
            view.setUint16(at + 22, nameBytes.length, true);
        };
        const local = head(0x04034b50, 30);
        fields(local, 4);
        const central = head(0x02014b50, 46);
        central.setUint16(4, 20, true);
        fields(central, 6);
        central.setUint32(42, offset, true);
        entries.push(new Uint8Array(local.buffer), nameBytes, bytes);
        directory.push(new Uint8Array(central.buffer), nameBytes);
        offset += 30 + nameBytes.length + bytes.length;
        if (offset > 0xffffffff) {
            throw new RangeError('too large for a ZIP archive');
        }
    }
    const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
    if (offset + directorySize > 0xffffffff) {
        throw new RangeError('too large for a ZIP archive');
    }
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, directorySize, true);
    end.setUint32(16, offset, true);
    return new Blob([...entries, ...directory, new Uint8Array(end.buffer)], { type: 'application/zip' });
}

// Runs `work` in a task after the next frame.
function afterFrame(work, where = pictureMessage) {
    requestAnimationFrame(() => setTimeout(guard(work, where), 0));
}

// Runs `work(deadline)` when the page has nothing else to do; a browser that cannot tell runs it
// a little later with a slice of its own. Returns what `cancelIdle` takes.
const whenIdle =
    window.requestIdleCallback?.bind(window) ?? ((work) => setTimeout(() => work({ timeRemaining: () => 10, didTimeout: false }), 50));
const cancelIdle = window.cancelIdleCallback?.bind(window) ?? clearTimeout;

// The settings as the form stores them, and where the page kept its own before.
const settingsKey = 'vagonum.decalSettings';
const earlierSettingsKey = 'vagonum.decals';

function randomSeed() {
    return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

// The stored settings, {key: text}, written in the earlier shape of the page's own, or null
// for none; what cannot be read is none.
function loadSettings() {
    const read = (key) => {
        try {
            const kept = JSON.parse(localStorage.getItem(key) ?? 'null');
            return kept !== null && typeof kept === 'object' && !Array.isArray(kept) ? kept : null;
        } catch {
            // No storage (a private window may refuse it) or a damaged entry.
            return null;
        }
    };
    const stored = read(settingsKey);
    return stored !== null ? { stored } : { earlier: read(earlierSettingsKey) };
}

// Where the correction of the natural size measured with a ruler is kept: the screen's, apart
// from the settings of the sheet.
const calibrationKey = 'vagonum.screen';

// The correction kept from an earlier visit as the core keeps one; 1 for none or a damaged one.
function loadCorrection(core) {
    let kept = 1;
    try {
        const value = JSON.parse(localStorage.getItem(calibrationKey) ?? '{}')?.correction;
        if (typeof value === 'number') {
            kept = value;
        }
    } catch {
        // No storage or a damaged entry: the browser's own natural size.
    }
    return core.calibrationTexts(kept).correction;
}

function storeCorrection(correction) {
    try {
        localStorage.setItem(calibrationKey, JSON.stringify({ correction }));
    } catch {
        // The correction lasts as long as the page then.
    }
}

function storeSettings(settings) {
    try {
        localStorage.setItem(settingsKey, JSON.stringify(settings));
    } catch {
        // The settings simply last as long as the page then.
    }
}

// Which field holds each setting of the form, by the form's names.
const textSettings = {
    pattern: 'patternEdit',
    count: 'countEdit',
    seed: 'seedEdit',
    start: 'startEdit',
    list: 'listEdit',
    height: 'heightEdit',
    scale: 'scaleCombo',
    prototypeHeight: 'prototypeEdit',
    ink: 'inkEdit',
    paper: 'paperCombo',
    customPaper: 'paperEdit',
    margin: 'marginEdit',
    gap: 'gapEdit',
    copies: 'copiesSpin',
    skip: 'skipSpin',
    dpi: 'dpiSpin',
    choke: 'chokeEdit',
    cutDistance: 'cutDistanceEdit',
    markInset: 'markInsetEdit',
    markLength: 'markLengthEdit',
    markThickness: 'markThicknessEdit',
};
const flagSettings = {
    knockOut: 'knockOutCheck',
    mirror: 'mirrorCheck',
    labels: 'labelsCheck',
    ruler: 'rulerCheck',
    caption: 'captionCheck',
    white: 'whiteCheck',
    cut: 'cutCheck',
    marks: 'marksCheck',
};
// Sets `field` to `text` where it holds another: the same text set again would move the caret
// to the end under the user's fingers.
function showText(field, text) {
    if (field.value !== text) {
        field.value = text;
    }
}

// How long after a change of the sheet its print pages begin to be made ahead, in ms.
const printPause = 250;

// The preview's name while it shows no page.
const previewName = 'Лист наклеек';
const ownPage = 'own';
const customPaper = 'custom';

const decalMessage = byId('messageLabel');
// The decal section's faults are told in its own message line.
const decalGuard = (handler) => guard(handler, decalMessage);
const afterDecalFrame = (work) => afterFrame(work, decalMessage);

// A function that runs `work` after the next frame, once however often it is called before then.
function onceAfterDecalFrame(work) {
    let pending = false;
    return () => {
        if (pending) {
            return;
        }
        pending = true;
        afterDecalFrame(() => {
            pending = false;
            work();
        });
    };
}

class DecalsView {
    // `current` gives the number the settings take as the current one and its template line:
    // {number, template}.
    constructor(core, current) {
        this.core = core;
        this.decals = new core.Decals();
        this.current = current;
        this.plan = null;
        this.previewUrl = null;
        // The working number and its template line the form took last, and whether the sheet was
        // planned since.
        this.number = null;
        this.template = null;
        this.planned = false;
        // The bytes of the SVG the preview shows, null for none.
        this.lastSvg = null;
        // What a keystroke changes follows after the next frame, once however fast the keys come:
        // the sheet, its preview, and the list's line marks, whose drawing asks for the field's
        // layout, dear for a long list right after its text changed.
        this.followSoon = onceAfterDecalFrame(() => this.follow());
        this.showPreviewSoon = onceAfterDecalFrame(() => this.showChosenPage());
        this.markLines = onceAfterDecalFrame(() => this.drawMarks());
        // The preview's magnification against the paper's natural size, or null to fit the frame.
        this.zoom = null;
        // The plan the print pages in the page are of (they are its first pages, all of them once
        // there are as many), none before the first; the pause after a change before they are
        // made ahead, then the idle preparation waiting for its next slice; whether the button's
        // preparation runs.
        this.printFor = null;
        this.printWait = undefined;
        this.printIdle = null;
        this.printing = false;
        // Whether a ZIP archive of the sheet is being made.
        this.archiving = false;

        const scales = byId('scalePresets');
        for (const label of core.scalePresets()) {
            const option = document.createElement('option');
            option.value = label;
            scales.append(option);
        }
        const paper = byId('paperCombo');
        const choices = [
            ...core.papers().map(({ name, label }) => [name, label]),
            [customPaper, 'Свой размер, мм:'],
            [ownPage, 'По размеру наклейки (один номер)'],
        ];
        for (const [value, label] of choices) {
            const option = document.createElement('option');
            option.value = value;
            option.text = label;
            paper.append(option);
        }

        const dpi = byId('dpiSpin');
        const { min, max } = core.dpiLimits();
        dpi.min = String(min);
        dpi.max = String(max);

        this.restoreSettings();

        const form = byId('decalSettings');
        form.addEventListener('submit', (event) => event.preventDefault());
        // Every change goes to the form, which the fields show again: a field typed into may
        // choose what it belongs to, a mode of the series the series.
        const changed = decalGuard((event) => {
            this.decals.update(this.readSettings());
            const target = event?.target;
            if (target?.id === 'seriesRandomRadio' || target?.id === 'seriesCountOnRadio') {
                this.decals.pickSeriesMode(byId('seriesCountOnRadio').checked);
            } else if (target !== undefined && target.type !== 'radio') {
                this.decals.typed(target.id);
            }
            this.showChoices();
            // The outcome of the last save tells of the settings it was made with.
            this.note = { text: '', tone: 'plain' };
            this.storeSoon();
            this.replan();
        });
        // Every control's change arrives as an input event; the colour chooser's as well, after
        // the field beside it has taken its value.
        byId('inkButton').addEventListener(
            'input',
            decalGuard(() => {
                byId('inkEdit').value = byId('inkButton').value.toUpperCase();
            }),
        );
        form.addEventListener('input', changed);
        // Once the resolution is typed, the field shows the one the PNG takes.
        byId('dpiSpin').addEventListener(
            'change',
            decalGuard(() => {
                const dpi = String(this.dpi());
                if (byId('dpiSpin').value !== dpi) {
                    byId('dpiSpin').value = dpi;
                    changed();
                }
            }),
        );
        byId('newSeedButton').addEventListener(
            'click',
            decalGuard(() => {
                byId('seedEdit').value = randomSeed();
                changed();
            }),
        );
        byId('addCurrentButton').addEventListener(
            'click',
            decalGuard(() => {
                this.follow();
                const { enabled, current } = this.decals.choices();
                if (!enabled.addCurrentButton) {
                    return;
                }
                const list = byId('listEdit');
                const text = list.value;
                const separator = text === '' || text.endsWith('\n') ? '' : '\n';
                list.value = `${text}${separator}${current}\n`;
                // The list is then what the sheet takes, as in the desktop's dialog.
                byId('listRadio').checked = true;
                changed();
            }),
        );
        this.watchPreview();
        this.watchList();
        // Whatever a frame's keys left unstored goes before the page is closed or left hidden.
        window.addEventListener('pagehide', decalGuard(() => this.storeNow()));
        document.addEventListener(
            'visibilitychange',
            decalGuard(() => {
                if (document.visibilityState === 'hidden') {
                    this.storeNow();
                }
            }),
        );
        byId('saveButton').addEventListener('click', decalGuard(() => this.save('svg')));
        byId('savePngButton').addEventListener('click', decalGuard(() => this.save('png')));
        byId('saveDxfButton').addEventListener('click', decalGuard(() => this.save('dxf')));
        byId('savePdfButton').addEventListener('click', decalGuard(() => this.savePdf()));
        byId('saveZipButton').addEventListener('click', decalGuard(() => this.saveAll('svg')));
        byId('savePngZipButton').addEventListener('click', decalGuard(() => this.saveAll('png')));
        byId('saveDxfZipButton').addEventListener('click', decalGuard(() => this.saveAll('dxf')));
        byId('printButton').addEventListener('click', decalGuard(() => this.print()));
        // The browser's own print command prints the sheet as it is: the menu's at once, the
        // keys' through the same preparation as the button, which keeps the page answering.
        window.addEventListener('beforeprint', decalGuard(() => this.preparePrint()));
        document.addEventListener(
            'keydown',
            decalGuard((event) => {
                if ((event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.code === 'KeyP' && this.plan?.sheet) {
                    event.preventDefault();
                    return this.print();
                }
                return undefined;
            }),
        );
    }

    // The settings are stored at most once a frame: each store writes the whole list, which a
    // key in a long list would otherwise write again and again.
    storeSoon() {
        if (this.storePending) {
            return;
        }
        this.storePending = true;
        afterDecalFrame(() => this.storeNow());
    }

    storeNow() {
        if (!this.storePending) {
            return;
        }
        this.storePending = false;
        storeSettings(this.decals.stored());
    }

    // The list's field: the lines the form marks shown behind its text, in view only, and the
    // line under the caret told while the list is being edited, as the dialog does.
    watchList() {
        const edit = byId('listEdit');
        const caretMoved = decalGuard(() => this.showStatus());
        for (const type of ['focus', 'blur', 'keyup', 'mouseup', 'select']) {
            edit.addEventListener(type, caretMoved);
        }
        document.addEventListener(
            'selectionchange',
            decalGuard(() => {
                if (document.activeElement === edit) {
                    this.showStatus();
                }
            }),
        );
        // A scroll moves the bands at once, before the frame shows the lines moved.
        edit.addEventListener('scroll', decalGuard(() => this.drawMarks()));
        new ResizeObserver(decalGuard(() => this.markLines())).observe(edit);
    }

    // The marks of the lines in view, each a band across the field behind its line. The field
    // does not wrap its lines, so that line n is row n.
    drawMarks() {
        const edit = byId('listEdit');
        const layer = byId('listMarks');
        if (!this.plan || (this.plan.marks === 0 && layer.childElementCount === 0)) {
            return;
        }
        const style = getComputedStyle(edit);
        const row = Number.parseFloat(style.lineHeight);
        const top = Number.parseFloat(style.borderTopWidth) + Number.parseFloat(style.paddingTop);
        const first = Math.max(1, Math.floor((edit.scrollTop - top) / row) + 1);
        const last = first + Math.ceil(edit.clientHeight / row) + 1;
        const marks = this.plan.marks === 0 ? [] : this.decals.listMarks(first, last);
        const bands = [];
        for (let i = 0; i < marks.length; i += 2) {
            const band = document.createElement('div');
            band.className = marks[i + 1] === 1 ? 'line-wrong' : 'line-doubtful';
            band.dataset.line = String(marks[i]);
            band.style.top = `${top + (marks[i] - 1) * row - edit.scrollTop}px`;
            band.style.height = `${row}px`;
            bands.push(band);
        }
        layer.replaceChildren(...bands);
    }

    // The sentence under the preview, and beside the list what is wrong with the line under the
    // caret, while the list is being edited.
    showStatus() {
        if (!this.plan) {
            return;
        }
        const edit = byId('listEdit');
        const line = document.activeElement === edit ? this.decals.lineOf(edit.selectionStart) : 0;
        const note = this.note ?? { text: '', tone: 'plain' };
        // Of the page "Сохранить SVG" saves, which tells the files it writes beside it.
        const status = this.decals.status(line, note.text, note.tone, this.shownPage());
        const kind = status.tone === 'error' ? 'refusal' : '';
        if (decalMessage.textContent !== status.text || decalMessage.className !== kind) {
            say(decalMessage, status.text, kind);
        }
        if (this.plan.reasons.listEdit !== null) {
            return;
        }
        const trouble = line > 0 ? this.decals.lineTrouble(line) : null;
        const said = byId('listEditReason');
        const text = trouble?.text ?? '';
        if (said.textContent !== text) {
            said.textContent = text;
        }
        said.hidden = trouble === null;
        said.classList.toggle('warning', trouble?.tone === 'warning');
    }

    // Tells `note` ({text, tone}), the outcome of a save, under the preview until the settings
    // change.
    showNote(note) {
        this.note = note;
        this.showStatus();
    }

    // The form takes the settings stored, those of the page's earlier shape once translated
    // to its own and stored so, and the fields show what it made of them.
    restoreSettings() {
        const { stored, earlier } = loadSettings();
        if (stored === undefined && earlier !== null) {
            this.decals.restoreEarlier(earlier, randomSeed());
            storeSettings(this.decals.stored());
            try {
                localStorage.removeItem(earlierSettingsKey);
            } catch {
                // Read again next time, to the same settings.
            }
        } else {
            this.decals.restore(stored ?? {}, randomSeed());
        }
        const settings = this.decals.settings();
        for (const radio of document.querySelectorAll('input[name="source"]')) {
            radio.checked = radio.value === settings.source;
        }
        byId('seriesCountOnRadio').checked = settings.seriesCountOn;
        byId('seriesRandomRadio').checked = !settings.seriesCountOn;
        byId('scaleRadio').checked = settings.byScale;
        byId('heightRadio').checked = !settings.byScale;
        for (const [name, id] of Object.entries(textSettings)) {
            const field = byId(id);
            field.value = name === 'list' ? this.decals.list() : settings[name];
            showChosen(field);
        }
        for (const [name, id] of Object.entries(flagSettings)) {
            byId(id).checked = settings[name];
        }
    }

    // The settings as the fields hold them, by the form's names.
    readSettings() {
        const settings = {
            source: document.querySelector('input[name="source"]:checked')?.value ?? '',
            seriesCountOn: byId('seriesCountOnRadio').checked,
            byScale: byId('scaleRadio').checked,
        };
        for (const [name, id] of Object.entries(textSettings)) {
            settings[name] = byId(id).value;
        }
        for (const [name, id] of Object.entries(flagSettings)) {
            settings[name] = byId(id).checked;
        }
        return settings;
    }

    // Shows what the form chose: the source, how the series and the size are chosen, the pattern
    // and the start it filled in, and the controls open.
    showChoices() {
        const choices = this.decals.choices();
        for (const radio of document.querySelectorAll('input[name="source"]')) {
            radio.checked = radio.value === choices.source;
        }
        byId('seriesCountOnRadio').checked = choices.seriesCountOn;
        byId('seriesRandomRadio').checked = !choices.seriesCountOn;
        byId('scaleRadio').checked = choices.byScale;
        byId('heightRadio').checked = !choices.byScale;
        showText(byId('patternEdit'), choices.pattern);
        showText(byId('startEdit'), choices.start);
        // Each key of the composers comes here: a control is enabled or disabled only when that
        // changes, which keeps the decal section out of the key's frame.
        for (const [id, open] of Object.entries(choices.enabled)) {
            const control = byId(id);
            if (control.disabled === open) {
                control.disabled = !open;
            }
        }
    }

    // The PNG's resolution as the form holds it.
    dpi() {
        return this.decals.dpi();
    }

    // The page of the sheet the preview shows, from 0.
    shownPage() {
        return Math.max(0, (Number.parseInt(byId('pageSpin').value, 10) || 1) - 1);
    }

    // After the next frame: a keystroke's picture is shown first, and the sheet follows. What
    // takes the current number follows at once, so that a click right after the keystroke finds
    // it as the number now is.
    schedule() {
        this.takeNumber();
        this.followSoon();
    }

    // The form takes the current number when it changed, and the fields show what it filled in;
    // whether it changed.
    takeNumber() {
        const { number, template } = this.current();
        if (number === this.number && template === this.template) {
            return false;
        }
        this.number = number;
        this.template = template;
        this.planned = false;
        this.decals.followNumber(number, template);
        this.showChoices();
        return true;
    }

    // The current number changed: the settings take it afresh.
    follow() {
        this.takeNumber();
        if (!this.planned) {
            this.replan();
        }
    }

    replan() {
        this.decals.replan();
        this.planned = true;
        const plan = this.decals.view();
        this.plan = plan;
        // A text written again, the same as before, would still be laid out again, and a key in
        // the list or a field waits for that layout: texts are written only when they change.
        const write = (element, text, kind = element.className) => {
            if (element.textContent !== text || element.className !== kind) {
                say(element, text, kind);
            }
        };
        // The working number is named with the sheet it gives.
        write(byId('currentText'), plan.currentText);
        write(byId('seriesText'), plan.seriesText);
        write(byId('sizeLabel'), plan.sizeText);
        this.markFields(plan);
        this.showStatus();
        this.markLines();
        byId('saveButton').disabled = !plan.sheet;
        byId('printButton').disabled = !plan.sheet || this.printing;
        this.preparePrintIdle();
        byId('savePngButton').disabled = !plan.sheet;
        byId('savePdfButton').disabled = !plan.sheet;
        byId('saveDxfButton').disabled = !plan.sheet;
        for (const id of archiveButtons) {
            byId(id).disabled = !plan.sheet || this.archiving;
        }
        const page = byId('pageSpin');
        page.max = String(Math.max(1, plan.pages));
        page.disabled = plan.pages <= 1;
        if (Number(page.value) > plan.pages) {
            page.value = '1';
        }
        // Of the page shown now, which the sheet may just have taken back to its first.
        byId('pagesLabel').textContent = this.decals.countLine(this.shownPage());
        for (const id of ['zoomOutButton', 'zoomInButton', 'zoomFitButton', 'zoomNaturalButton']) {
            byId(id).disabled = !plan.sheet;
        }
        // The preview's picture is written after the next frame, at most once a frame however fast
        // the keys come: it loads after that frame anyway, and writing the first page of a sheet
        // of many decals would hold up the keystroke. A sheet gone takes it away at once.
        if (!plan.sheet) {
            this.showPreview(null);
        } else {
            this.showPreviewSoon();
        }
    }

    // Marks each field the form marks, with its reason under it, which the field is described
    // by after its own help.
    markFields(plan) {
        for (const [id, reason] of Object.entries(plan.reasons)) {
            const faulty = reason !== null;
            const element = byId(id);
            const said = byId(`${id}Reason`);
            element.classList.toggle('invalid', faulty);
            element.setAttribute('aria-invalid', faulty ? 'true' : 'false');
            said.textContent = reason ?? '';
            said.hidden = !faulty;
            const described = (element.getAttribute('aria-describedby') ?? '')
                .split(' ')
                .filter((name) => name !== '' && name !== said.id);
            if (faulty) {
                described.push(said.id);
            }
            if (described.length > 0) {
                element.setAttribute('aria-describedby', described.join(' '));
            } else {
                element.removeAttribute('aria-describedby');
            }
        }
    }

    // The preview's controls: the page shown (the one saved, too), the magnification by the
    // buttons and by Ctrl and the wheel around the pointer, and the fit kept as the frame resizes.
    watchPreview() {
        const frame = byId('previewFrame');
        byId('pageSpin').addEventListener(
            'input',
            decalGuard(() => {
                // The count line names the page shown.
                byId('pagesLabel').textContent = this.decals.countLine(this.shownPage());
                if (this.plan?.sheet) {
                    this.showChosenPage();
                }
            }),
        );
        const centre = () => {
            const box = frame.getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        };
        byId('zoomInButton').addEventListener('click', decalGuard(() => this.zoomTo(this.zoomStep(1), ...centre())));
        byId('zoomOutButton').addEventListener('click', decalGuard(() => this.zoomTo(this.zoomStep(-1), ...centre())));
        byId('zoomFitButton').addEventListener(
            'click',
            decalGuard(() => {
                this.zoom = null;
                this.layoutPreview();
            }),
        );
        byId('zoomNaturalButton').addEventListener(
            'click',
            decalGuard(() => {
                this.zoom = 1;
                this.layoutPreview();
                // The decals begin at the page's top left corner, inside its margin: the page's
                // middle would show blank paper.
                frame.scrollTo(0, 0);
            }),
        );
        frame.addEventListener(
            'wheel',
            decalGuard((event) => {
                if (!event.ctrlKey || !this.plan?.sheet) {
                    return;
                }
                // The browser's own zoom of the whole page is not what the pointer over the sheet
                // asks for.
                event.preventDefault();
                const lines = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 : 1;
                const factor = Math.exp((-event.deltaY * lines) / 500);
                this.zoomTo(this.currentZoom() * factor, event.clientX, event.clientY);
            }),
            { passive: false },
        );
        new ResizeObserver(decalGuard(() => this.layoutPreview())).observe(frame);
        this.watchCalibration();
    }

    // The natural size measured with a ruler: the bar drawn at the natural size shown, the
    // length typed read by the core, its correction kept for the next visit.
    watchCalibration() {
        this.correction = loadCorrection(this.core);
        const dialog = byId('calibrateDialog');
        const edit = byId('measuredEdit');
        const refuse = (reason) => {
            say(byId('measuredError'), reason, reason === '' ? '' : 'refusal');
            edit.classList.toggle('invalid', reason !== '');
            edit.setAttribute('aria-invalid', reason === '' ? 'false' : 'true');
        };
        const take = decalGuard(() => {
            const taken = this.core.calibrateScreen(edit.value, this.correction);
            if (taken.correction === null) {
                refuse(taken.error);
                edit.focus();
                edit.select();
                return;
            }
            this.setCorrection(taken.correction);
            dialog.close();
        });
        byId('calibrateButton').addEventListener(
            'click',
            decalGuard(() => {
                const texts = this.core.calibrationTexts(this.correction);
                byId('calibrateTitle').textContent = texts.title;
                byId('calibrateHelp').textContent = texts.help;
                byId('measuredLabel').textContent = texts.label;
                byId('calibrationState').textContent = texts.state;
                const bar = byId('calibrationBar');
                // Its length to the fraction of a pixel, as the natural size is: the ruler's
                // reading is taken against exactly this length.
                bar.style.width = `${texts.barMm * this.pixelsPerMm()}px`;
                bar.setAttribute('aria-label', texts.barName);
                edit.value = '';
                refuse('');
                dialog.showModal();
                edit.focus();
            }),
        );
        byId('calibrateOkButton').addEventListener('click', take);
        edit.addEventListener(
            'keydown',
            decalGuard((event) => {
                if (event.key === 'Enter') {
                    event.preventDefault();
                    take();
                }
            }),
        );
        edit.addEventListener('input', decalGuard(() => refuse('')));
        byId('calibrateResetButton').addEventListener(
            'click',
            decalGuard(() => {
                this.setCorrection(1);
                dialog.close();
            }),
        );
        byId('calibrateCancelButton').addEventListener('click', decalGuard(() => dialog.close()));
    }

    // Takes the correction of the natural size and keeps it; a magnification chosen keeps its
    // per cent of the natural size, as the steps are of it.
    setCorrection(correction) {
        this.correction = correction;
        storeCorrection(correction);
        this.layoutPreview();
    }

    // CSS pixels a millimetre of paper takes at the natural size, corrected by the ruler.
    pixelsPerMm() {
        return DecalsView.naturalPixels * this.correction;
    }

    // CSS pixels a millimetre of paper takes at the browser's own natural size: the 96 of an inch.
    static naturalPixels = 96 / 25.4;
    static zoomLevels = [0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 1, 1.25, 1.5, 2, 3, 4, 6, 8];

    // The magnification the preview is shown at, the fitted one worked out.
    currentZoom() {
        if (this.zoom !== null) {
            return this.zoom;
        }
        const plan = this.plan;
        if (!plan?.sheet || plan.pageWidth <= 0 || plan.pageHeight <= 0) {
            return 1;
        }
        const frame = byId('previewFrame');
        const style = getComputedStyle(frame);
        const width = frame.clientWidth - Number.parseFloat(style.paddingLeft) - Number.parseFloat(style.paddingRight);
        const height = frame.clientHeight - Number.parseFloat(style.paddingTop) - Number.parseFloat(style.paddingBottom);
        const scale = this.pixelsPerMm();
        return Math.max(0.01, Math.min(width / (plan.pageWidth * scale), height / (plan.pageHeight * scale)));
    }

    // The next level of magnification up (`direction` 1) or down (-1) from the one shown.
    zoomStep(direction) {
        const now = this.currentZoom();
        const levels = DecalsView.zoomLevels;
        const next =
            direction > 0
                ? levels.find((level) => level > now * 1.001)
                : [...levels].reverse().find((level) => level < now / 1.001);
        return next ?? (direction > 0 ? levels.at(-1) : levels[0]);
    }

    // Shows the preview at `zoom`, the point of the sheet at the viewport's `x`, `y` staying
    // where it is.
    zoomTo(zoom, x, y) {
        const levels = DecalsView.zoomLevels;
        const image = byId('preview');
        const frame = byId('previewFrame');
        const before = image.getBoundingClientRect();
        const fractionX = before.width > 0 ? (x - before.left) / before.width : 0;
        const fractionY = before.height > 0 ? (y - before.top) / before.height : 0;
        this.zoom = Math.min(Math.max(zoom, levels[0]), levels.at(-1));
        this.layoutPreview();
        const after = image.getBoundingClientRect();
        frame.scrollLeft += after.left + fractionX * after.width - x;
        frame.scrollTop += after.top + fractionY * after.height - y;
    }

    // Sizes the preview for its magnification from the paper's size, known before the picture
    // loads, so that the frame's scroll range is right at once.
    layoutPreview() {
        const plan = this.plan;
        const image = byId('preview');
        const label = byId('zoomLabel');
        if (!plan?.sheet || plan.pageWidth <= 0) {
            image.style.width = '';
            image.style.height = '';
            label.textContent = '';
            return;
        }
        const zoom = this.currentZoom();
        const scale = this.pixelsPerMm() * zoom;
        image.style.width = `${plan.pageWidth * scale}px`;
        image.style.height = `${plan.pageHeight * scale}px`;
        label.textContent = `${Math.round(zoom * 100)} %`;
        byId('zoomInButton').disabled = zoom >= DecalsView.zoomLevels.at(-1);
        byId('zoomOutButton').disabled = zoom <= DecalsView.zoomLevels[0];
    }

    // Shows the page whose SVG has the bytes `svg` (a view the core's next call may take away),
    // or none for null or no bytes. The same page again is not loaded again.
    showPreview(svg) {
        const shown = svg !== null && svg.length > 0 ? svg : null;
        this.layoutPreview();
        const preview = byId('preview');
        // Named afresh each time: the same page may be one of another count of pages now.
        preview.alt = shown === null ? previewName : `Лист ${this.chosenPage().page} из ${this.plan.pages}`;
        const last = this.lastSvg;
        if (shown === null ? last === null : last !== null && last.length === shown.length && last.every((byte, i) => byte === shown[i])) {
            return;
        }
        this.lastSvg = shown?.slice() ?? null;
        if (this.previewUrl !== null) {
            URL.revokeObjectURL(this.previewUrl);
            this.previewUrl = null;
        }
        if (shown === null) {
            preview.removeAttribute('src');
            return;
        }
        this.previewUrl = URL.createObjectURL(new Blob([this.lastSvg], { type: 'image/svg+xml' }));
        preview.src = this.previewUrl;
    }

    // The print pages begun afresh for `plan`: none yet, on a paper of the sheet's size with no
    // margins; for no sheet, a note that says why.
    beginPrint(plan) {
        this.printFor = plan;
        const sheet = byId('printSheet');
        sheet.replaceChildren();
        delete sheet.dataset.complete;
        if (!plan?.sheet) {
            // Nothing to print is said on the paper, rather than a blank page.
            byId('printPage').textContent = '@page { margin: 15mm; }';
            const note = document.createElement('p');
            note.textContent = `Печатать нечего: ${plan?.error || 'нет листа наклеек.'}`;
            sheet.append(note);
            return;
        }
        // A standard paper by its name, which the print dialog knows; any other page rounded up
        // to whole points, so that the page never comes out smaller than the sheet.
        const paper = this.decals.settings().paper;
        const named = paper !== ownPage && paper !== customPaper;
        const points = (mm) => `${Math.ceil((mm * 72) / 25.4 - 1e-6)}pt`;
        const size = named ? paper : `${points(plan.pageWidth)} ${points(plan.pageHeight)}`;
        byId('printPage').textContent = `@page { size: ${size}; margin: 0; }`;
    }

    // How many print pages of `plan` there are so far, the pages of another sheet taken away
    // first: those are never printed.
    printPagesOf(plan) {
        if (this.printFor !== plan) {
            this.beginPrint(plan);
        }
        return plan?.sheet ? byId('printSheet').childElementCount : 0;
    }

    // Adds page `i` (from 0) of the sheet to the print pages. The pages go in as SVG of their
    // own, drawn at their size in millimetres: an image element would be laid out in whole CSS
    // pixels, a size a small decal is visibly off by. The page's own parser takes them in at half
    // the time an XML parser and a copy into the page would; the XML declaration before each
    // means nothing to it.
    // The print pages say by `data-complete` when every page of the sheet as it is now is there.
    addPrintPage(i) {
        const sheet = byId('printSheet');
        sheet.insertAdjacentHTML('beforeend', this.decals.pageSvg(i).replace(/^<\?xml[^>]*\?>\s*/, ''));
        sheet.lastElementChild.setAttribute('aria-label', `Лист ${i + 1}`);
        if (this.printFor === this.plan && i + 1 === this.plan.pages) {
            sheet.dataset.complete = 'true';
        }
    }

    // The print pages of the sheet made ahead while the page has nothing else to do, a few at a
    // time, so that the browser's own print command finds them ready; begun again whenever the
    // sheet changes. A slice takes a small part of an idle period: a key pressed meanwhile waits
    // for it unnoticed.
    preparePrintIdle() {
        delete byId('printSheet').dataset.complete;
        clearTimeout(this.printWait);
        if (this.printIdle !== null) {
            cancelIdle(this.printIdle);
            this.printIdle = null;
        }
        const plan = this.plan;
        // What one page took to make, from the last one made: one that does not fit in what is
        // left of the slice waits for the next.
        let pageTime = 0;
        const slice = decalGuard((deadline) => {
            this.printIdle = null;
            if (this.plan !== plan || this.printing) {
                return;
            }
            const start = performance.now();
            const budget = Math.min(deadline.timeRemaining(), 12);
            let done = this.printPagesOf(plan);
            // At least one page a slice, or a page longer than any slice would never be made.
            let first = true;
            while (plan.sheet && done < plan.pages && (first || performance.now() - start + pageTime < budget)) {
                const before = performance.now();
                this.addPrintPage(done);
                pageTime = performance.now() - before;
                done += 1;
                first = false;
            }
            if (plan.sheet && done < plan.pages) {
                this.printIdle = whenIdle(slice);
            }
        });
        // Begun a moment after the last change: while keys come one after another, and while the
        // preview of the change loads, the page has better things to do with its idle time.
        this.printWait = setTimeout(() => {
            this.printIdle = whenIdle(slice);
        }, printPause);
    }

    // Every page of the sheet as it is now, those still missing at once: for the browser's print
    // command, which prints as soon as its `beforeprint` handlers return.
    preparePrint() {
        this.follow();
        const plan = this.plan;
        for (let i = this.printPagesOf(plan); plan?.sheet && i < plan.pages; ++i) {
            this.addPrintPage(i);
        }
    }

    // The print pages still missing made a few at a time, the page answering the user in between
    // and saying how far it has come, then the browser's print dialog. A change of the settings
    // meanwhile begins the pages afresh, so that the dialog prints the sheet as the settings are
    // then.
    async print() {
        this.follow();
        if (this.printing || !this.plan?.sheet) {
            return;
        }
        this.printing = true;
        const button = byId('printButton');
        const state = byId('printState');
        button.disabled = true;
        const yieldToPage = () => new Promise((resolve) => setTimeout(resolve, 0));
        let ready = false;
        try {
            while (this.plan?.sheet) {
                const plan = this.plan;
                let done = this.printPagesOf(plan);
                if (done === plan.pages) {
                    ready = true;
                    break;
                }
                const tell = (count) => say(state, this.decals.printProgress(count));
                tell(done);
                await yieldToPage();
                let slice = performance.now();
                let told = slice;
                for (; done < plan.pages && this.plan === plan && this.printFor === plan; ++done) {
                    this.addPrintPage(done);
                    // Slices of work no longer than a keystroke may wait unnoticed. The count is
                    // told a few times a second only: each change of it costs a frame, which is
                    // dear beside a long list of numbers.
                    const now = performance.now();
                    if (now - slice > 40 && done + 1 < plan.pages) {
                        if (now - told > 250) {
                            tell(done + 1);
                            told = now;
                        }
                        await yieldToPage();
                        slice = performance.now();
                    }
                }
            }
        } finally {
            this.printing = false;
            say(state, '');
            button.disabled = !this.plan?.sheet;
            // A change while it ran left the idle preparation to this one.
            if (!ready) {
                this.preparePrintIdle();
            }
        }
        if (ready) {
            window.print();
        }
    }

    // The preview shows the page chosen of the sheet, or nothing without a sheet.
    showChosenPage() {
        this.showPreview(this.plan?.sheet ? this.decals.pagePreviewSvgBytes(this.chosenPage().page - 1) : null);
    }

    // The page the user chose of the sheet, from 1, and the file name it is saved under, named by
    // what it holds.
    chosenPage() {
        const pages = this.plan.pages;
        const page = Math.min(Math.max(Number.parseInt(byId('pageSpin').value, 10) || 1, 1), pages);
        return { page, name: this.decals.fileName(page - 1) };
    }

    // The bytes of `file`, one that `saveFiles` names for `kind`, or null when a PNG of it is
    // too large, which the status then tells.
    async fileOf(file, kind, dpi) {
        if (kind !== 'png' || file.part === 'cutSvg' || file.part === 'cutDxf') {
            return this.decals.fileBytes(file.page, file.part, kind);
        }
        const planes =
            file.part === 'white' ? this.decals.whitePlane(file.page, dpi) : this.decals.pagePlanes(file.page, dpi);
        if (planes === null) {
            this.showNote(this.decals.pngTooLarge());
            return null;
        }
        return new Uint8Array(await (await pagePng(planes)).arrayBuffer());
    }

    // The page shown as `kind` ('svg', 'png' or 'dxf'); with its white plate or cut lines beside
    // it, all of them in one ZIP archive, as a browser gives each file a download of its own
    // and a set that arrives in part is no set.
    async save(kind) {
        this.follow();
        const dpi = this.dpi();
        for (;;) {
            const plan = this.plan;
            if (!plan?.sheet) {
                return;
            }
            const { page, name } = this.chosenPage();
            const files = [];
            for (const file of this.decals.saveFiles(kind, page - 1)) {
                const bytes = await this.fileOf(file, kind, dpi);
                if (bytes === null) {
                    return;
                }
                files.push({ name: file.name, bytes });
            }
            // The settings changed while a PNG was made: the files are made again, of one sheet.
            if (this.plan !== plan) {
                continue;
            }
            if (files.length === 1) {
                download(files[0].bytes, files[0].name, fileTypes[kind]);
                this.showNote(this.decals.savedNote(files[0].name));
                return;
            }
            const archive = `${name}-${kind}.zip`;
            download(zipArchive(files), archive, 'application/zip');
            this.showNote(this.decals.archivedNote(archive, kind, page - 1));
            return;
        }
    }

    // Every page of the sheet as `kind` ('svg', 'png' or 'dxf') in one ZIP archive, each page
    // under the name its own save gives it and with its side files after it, the archive under
    // their common one. The files are made one by one, the page answering in between; a change of
    // the settings meanwhile begins afresh, so that the archive holds the sheet as the settings
    // are when it is saved.
    async saveAll(kind) {
        this.follow();
        if (this.archiving || !this.plan?.sheet) {
            return;
        }
        this.archiving = true;
        const buttons = archiveButtons.map(byId);
        for (const button of buttons) {
            button.disabled = true;
        }
        const state = byId('saveState');
        const yieldToPage = () => new Promise((resolve) => setTimeout(resolve, 0));
        const dpi = this.dpi();
        try {
            for (;;) {
                const plan = this.plan;
                if (!plan?.sheet) {
                    return;
                }
                const files = [];
                const tell = (done) => say(state, this.decals.archiveProgress(done));
                tell(0);
                // As the print pages are made: slices of work between which the page answers,
                // the count of pages told a few times a second.
                let slice = performance.now();
                let told = slice;
                for (const file of this.decals.saveFiles(kind, -1)) {
                    const now = performance.now();
                    if (now - slice > 40) {
                        if (now - told > 250) {
                            tell(file.page);
                            told = now;
                        }
                        await yieldToPage();
                        slice = performance.now();
                    }
                    if (this.plan !== plan) {
                        break;
                    }
                    const bytes = await this.fileOf(file, kind, dpi);
                    if (bytes === null) {
                        return;
                    }
                    files.push({ name: file.name, bytes });
                }
                if (this.plan !== plan) {
                    continue;
                }
                const first = this.decals.fileName(0);
                const stem = plan.pages > 1 ? first.replace(/-1$/, '') : first;
                const name = `${stem}-${kind}.zip`;
                let archive;
                try {
                    archive = zipArchive(files);
                } catch (error) {
                    if (!(error instanceof RangeError)) {
                        throw error;
                    }
                    this.showNote(this.decals.archiveTooLarge());
                    return;
                }
                download(archive, name, 'application/zip');
                this.showNote(this.decals.archivedNote(name, kind, -1));
                return;
            }
        } finally {
            this.archiving = false;
            say(state, '');
            for (const button of buttons) {
                button.disabled = !this.plan?.sheet;
            }
        }
    }

    // Every page in one document, copied out of the core's memory at once.
    savePdf() {
        this.follow();
        if (!this.plan?.sheet) {
            return;
        }
        const name = `${this.decals.pdfName()}.pdf`;
        download(this.decals.sheetPdfBytes().slice(), name, 'application/pdf');
        this.showNote(this.decals.savedNote(name));
    }

}

const noPicture = 'Картинки ещё нет: сначала составьте номер.';

// Puts the picture on the clipboard as a PNG, saying in `message` how it went.
async function copyPicture(view, shown, message) {
    if (!shown) {
        say(message, noPicture, 'refusal');
        return;
    }
    if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') {
        say(message, 'Этот браузер не даёт странице класть картинки в буфер обмена.', 'refusal');
        return;
    }
    try {
        // The promise of the PNG goes in at once, while the click still counts as the user's:
        // the browser refuses a write that comes later.
        await navigator.clipboard.write([new ClipboardItem({ 'image/png': view.png() })]);
        say(message, 'Картинка скопирована в буфер обмена.');
    } catch (error) {
        say(message, `Браузер не дал скопировать картинку: ${error.message}`, 'refusal');
    }
}

// Saves the picture as the BMP file the desktop writes, named by its number and colours.
function savePicture(bytes, name, message) {
    if (bytes === null) {
        say(message, noPicture, 'refusal');
        return;
    }
    download(bytes, name, 'image/bmp');
    say(message, '');
}

const eightLists = ['cmbKind', 'cmbCharacter', 'cmbDivision', 'combo2', 'combo3', 'combo7'];
const eightPlatforms = ['withPlatform', 'withoutPlatform'];
// The labels each shown or hidden with their control.
const eightLabels = { combo2: 'digit2Label', combo3: 'digit3Label', combo7: 'digit7Label' };
// Every element of the 8-digit section is the desktop window's control name with this before it.
const eightId = (name) => byId(`eight-${name}`);

// The 8-digit window as a section of the page: every event goes to the core's composer, which the
// controls show again afterwards. `worked` is told of every change the user makes here.
class EightView {
    constructor(core, worked) {
        this.core = core;
        this.eight = new core.Eight();
        this.worked = worked;
        this.view = new PictureView(eightId('picture'), eightId('pictureFrame'));
        this.shownVersion = -1;
        this.typed = null;
        const message = eightId('pictureMessage');

        const changed = (handler) =>
            guard((event) => {
                handler(event);
                this.show();
                this.worked();
            }, message);
        for (const name of eightLists) {
            eightId(name).addEventListener(
                'change',
                changed((event) => this.eight.pick(name, event.target.selectedIndex)),
            );
        }
        const serial = eightId('eSerial');
        serial.addEventListener(
            'input',
            changed(() => {
                const before = this.eight.fields().eSerial.text;
                if (!this.eight.type(serial.value)) {
                    // A digit the places do not admit never stays in the field, and the caret
                    // stays where it was.
                    const caret = Math.max(0, (serial.selectionStart ?? 0) - (serial.value.length - before.length));
                    serial.value = before;
                    serial.setSelectionRange(caret, caret);
                }
            }),
        );
        for (const name of eightPlatforms) {
            eightId(name).addEventListener(
                'change',
                changed((event) => {
                    if (event.target.checked) {
                        this.eight.check(name);
                    }
                }),
            );
        }
        eightId('invertColors').addEventListener(
            'change',
            changed(() => this.eight.invertColours()),
        );
        eightId('copyPicture').addEventListener(
            'click',
            guard(() => copyPicture(this.view, this.eight.pictureVersion() > 0, message), message),
        );
        eightId('savePicture').addEventListener(
            'click',
            guard(() => savePicture(this.eight.bmp(), this.eight.fileName(), message), message),
        );

        const typed = eightId('typedNumber');
        const verdict = eightId('typedVerdict');
        typed.addEventListener('input', guard(() => this.showTyped(), verdict));
        eightId('typedForm').addEventListener(
            'submit',
            guard((event) => {
                event.preventDefault();
                if (this.typed.typed !== '') {
                    this.showNumber(this.typed.typed);
                }
            }, verdict),
        );
        eightId('typedChoices').addEventListener(
            'click',
            guard((event) => {
                const number = event.target.closest('button')?.dataset.number;
                if (number !== undefined) {
                    this.showNumber(number);
                }
            }, verdict),
        );

        new ResizeObserver(() => this.view.paint()).observe(eightId('pictureFrame'));
    }

    /// Fills the section's lists, fields and picture for the first time; until then its controls
    /// are empty, and the page calls this once its first screen is shown.
    fill() {
        this.show();
        this.showTyped();
    }

    show() {
        const fields = this.eight.fields();
        for (const name of eightLists) {
            showList(eightId(name), fields[name]);
        }
        for (const [name, label] of Object.entries(eightLabels)) {
            setShown(eightId(label), fields[name].shown);
        }
        setAttr(eightId('cmbCharacter'), 'title', eightId('cmbCharacter').selectedOptions[0]?.text ?? '');
        const division = eightId('cmbDivision');
        setAttr(division, 'title', division.selectedOptions[0]?.text ?? '');
        // A division the book does not split is shown for what its 3rd digit says, with nothing
        // to pick.
        division.disabled = !fields.divisionChoice;
        showEdit(eightId('eSerial'), fields.eSerial);
        setShown(eightId('serialLabel'), fields.eSerial.shown);
        for (const name of eightPlatforms) {
            const button = eightId(name);
            button.checked = fields.platform === name;
            button.disabled = !fields.platformChoice;
        }
        setText(eightId('platformNote'), fields.platformNote);
        eightId('invertColors').checked = this.eight.inverted();
        const version = this.eight.pictureVersion();
        if (version !== this.shownVersion) {
            this.shownVersion = version;
            this.view.show(this.eight.picture());
            nameCanvas(eightId('picture'), this.eight.pictureName());
        }
        setText(eightId('lblState'), this.eight.state());
    }

    showTyped() {
        this.typed = this.core.answerTyped(eightId('typedNumber').value);
        say(eightId('typedVerdict'), this.typed.verdict);
        eightId('typedChoicesTitle').textContent = this.typed.title;
        eightId('typedChoices').replaceChildren(
            ...this.typed.numbers.map(({ number, text, tip }) => {
                const button = document.createElement('button');
                button.type = 'button';
                button.dataset.number = number;
                // The mark is part of the button's text, so that a screen reader says it too.
                button.textContent = text;
                button.title = tip;
                return button;
            }),
        );
    }

    showNumber(number) {
        if (this.eight.showNumber(number)) {
            this.show();
            this.worked();
        }
    }

    // The number the picture shows, the one the decals take from here.
    shownNumber() {
        return this.eight.pictureNumber();
    }
}

// The program's identity from the core: its version, and its icon drawn from the digits' own
// outline, written into the page as data so that nothing is fetched for it.
function showIdentity(core) {
    const version = core.version();
    byId('pageVersion').textContent = version;
    byId('aboutVersion').textContent = version;
}

// The About section's facts, at the page's end, and the tab's icon: neither is on the first
// screen, and drawing the icon's outline is a good part of the start.
function showAbout(core) {
    for (const { name, text } of core.aboutFacts()) {
        byId(`about-${name}`).textContent = text;
    }
    byId('pageIcon').href = `data:image/svg+xml,${encodeURIComponent(core.iconSvg())}`;
}

function start(core) {
    showIdentity(core);
    // A pick of the user's, in any section; the lists the page fills itself show theirs as they
    // are filled.
    document.addEventListener('change', (event) => showChosen(event.target), true);
    const composer = new core.Composer();
    const view = new PictureView(byId('Image2'), byId('pictureFrame'));
    let shownVersion = -1;
    let decals = null;
    let eight = null;
    // The section the user last changed something in, whose number the decals take as the
    // current one: 'seven' (the main window's) or 'eight'.
    let working = 'seven';

    // Shows the working number's fields; `worked` when the user changed something here.
    function show(worked = true) {
        if (worked) {
            working = 'seven';
        }
        const fields = composer.fields();
        for (const id of listIds) {
            showList(byId(id), fields[id]);
        }
        setShown(byId('Label2'), fields.combo3.shown);
        for (const id of editIds) {
            showEdit(byId(id), fields[id]);
        }
        setShown(byId('Label1'), fields.eAxes.shown);
        for (const id of buttonIds) {
            byId(id).checked = fields.brake === id;
        }
        byId('N3').checked = composer.inverted();
        const version = composer.pictureVersion();
        if (version !== shownVersion) {
            shownVersion = version;
            view.show(composer.picture());
            nameCanvas(byId('Image2'), composer.pictureName());
        }
        setText(byId('lblState'), composer.state());
        decals?.schedule();
    }

    const changed = (handler) =>
        guard((event) => {
            handler(event);
            show();
        });
    for (const id of listIds) {
        byId(id).addEventListener('change', changed((event) => composer.pick(id, event.target.selectedIndex)));
    }
    for (const id of editIds) {
        byId(id).addEventListener('input', changed((event) => composer.type(id, event.target.value)));
    }
    for (const id of buttonIds) {
        byId(id).addEventListener(
            'change',
            changed((event) => {
                if (event.target.checked) {
                    composer.check(id);
                }
            }),
        );
    }

    byId('N3').addEventListener(
        'change',
        changed(() => composer.invertColours()),
    );

    byId('N2').addEventListener(
        'click',
        guard(() => copyPicture(view, composer.pictureVersion() > 0, pictureMessage)),
    );

    byId('bmp2').addEventListener(
        'click',
        guard(() => savePicture(composer.bmp(), composer.fileName(), pictureMessage)),
    );

    const typed = byId('eInn');
    const notANumber = 'Номер вагона — это 7 цифр, можно с пробелом или дефисом после третьей: 220 1234.';
    // An 8-digit number is not cut to seven here, which would be another wagon's number: it goes
    // to the 8-digit section's field, which checks it, and the user is told where it went.
    typed.addEventListener(
        'input',
        guard(() => {
            const digits = core.typedDigits(typed.value);
            if (digits.length !== 8) {
                return;
            }
            const field = eightId('typedNumber');
            field.value = typed.value.trim();
            eight.showTyped();
            typed.value = '';
            say(
                numberMessage,
                core.eightDigitMoved(field.value),
                'answer',
            );
        }, numberMessage),
    );
    byId('frmInNum').addEventListener(
        'submit',
        guard((event) => {
            event.preventDefault();
            const message = core.decodeTyped(typed.value);
            if (message === '') {
                say(numberMessage, notANumber, 'refusal');
            } else {
                say(numberMessage, message, 'answer');
            }
        }, numberMessage),
    );
    byId('N7').addEventListener(
        'click',
        guard(() => {
            if (composer.drawTyped(typed.value)) {
                say(numberMessage, '');
                show();
            } else {
                say(numberMessage, notANumber, 'refusal');
            }
        }, numberMessage),
    );

    // A new device pixel ratio (another screen, the browser's zoom) or frame width asks for
    // another scale.
    let ratioQuery = null;
    const followRatio = () => {
        ratioQuery?.removeEventListener('change', followRatio);
        ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        ratioQuery.addEventListener('change', followRatio);
        view.paint();
        eight?.view.paint();
    };
    followRatio();
    new ResizeObserver(() => view.paint()).observe(byId('pictureFrame'));

    eight = new EightView(core, () => {
        working = 'eight';
        decals?.schedule();
    });
    show(false);
    document.documentElement.dataset.ready = 'true';
    performance.mark('vagonum-ready');
    // Usable from here; the sections below the first screen (the 8-digit one, the decals with
    // their restored settings and first sheet, the About section) are set up after its frame,
    // each on its own so that a fault in one leaves the others working, and the page says so
    // once they are all there.
    requestAnimationFrame(() =>
        setTimeout(() => {
            guard(() => eight.fill(), eightId('pictureMessage'))();
            // The sheet takes the number shown by now, whatever the user changed since.
            guard(() => {
                decals = new DecalsView(core, () =>
                    working === 'eight'
                        ? { number: eight.shownNumber(), template: '' }
                        : { number: composer.shownNumber(), template: composer.shownTemplate() },
                );
                decals.follow();
            }, decalMessage)();
            try {
                showAbout(core);
            } catch (error) {
                showStartNotice(`Страница не смогла показать сведения о программе: ${error?.message ?? error}`);
            }
            document.documentElement.dataset.settled = 'true';
            performance.mark('vagonum-settled');
        }, 0),
    );
}

// What keeps the page from starting is said at its top, where the reader begins: the controls
// below it stay empty and would say nothing themselves.
function showStartNotice(text) {
    const notice = byId('startNotice');
    notice.textContent = text;
    notice.hidden = false;
}

if (typeof WebAssembly !== 'object' || WebAssembly === null) {
    showStartNotice(
        'Этот браузер не выполняет WebAssembly или он в нём выключен, а без него страница не может составлять и рисовать номера. Откройте её в браузере, где WebAssembly включён.',
    );
} else if (typeof createVagonumCore !== 'function' || !window.vagonumCoreStarted) {
    showStartNotice('Страница не смогла запуститься: ядро программы в ней не загрузилось.');
} else {
    // A fault while the page starts leaves its controls empty, and is told at the top too. The
    // core was started in the page's head, so that it got ready while the page was read.
    window.vagonumCoreStarted
        .then(start)
        .catch((error) => {
            showStartNotice(`Страница не смогла запуститься: ${error?.message ?? error}`);
        });
}
