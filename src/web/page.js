// The page's shell: it passes every event of its controls to the core's working number and
// shows what the core holds afterwards, as the desktop window does. No rule lives here.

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

// A fault of the page itself is shown where the user looks, never left to the console alone.
function guard(handler) {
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

function showFault(error) {
    say(pictureMessage, `Внутренняя ошибка страницы: ${error?.message ?? error}`, 'refusal');
}

function setShown(element, shown) {
    element.classList.toggle('kept-hidden', !shown);
    element.setAttribute('aria-hidden', shown ? 'false' : 'true');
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
    setShown(select, list.shown);
}

function showEdit(input, field) {
    input.maxLength = field.maxLength;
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
        canvas.width = width;
        canvas.height = height;
        canvas.style.width = `${width / ratio}px`;
        canvas.style.height = `${height / ratio}px`;
        canvas.dataset.scale = String(scale);
        canvas.dataset.width = String(picture.width);
        canvas.dataset.height = String(picture.height);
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

function start(core) {
    const composer = new core.Composer();
    const view = new PictureView(byId('Image2'), byId('pictureFrame'));
    let shownVersion = -1;

    function show() {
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
        }
        byId('lblState').textContent = composer.state();
    }

    for (const id of listIds) {
        byId(id).addEventListener(
            'change',
            guard((event) => {
                composer.pick(id, event.target.selectedIndex);
                show();
            }),
        );
    }
    for (const id of editIds) {
        byId(id).addEventListener(
            'input',
            guard((event) => {
                composer.type(id, event.target.value);
                show();
            }),
        );
    }
    for (const id of buttonIds) {
        byId(id).addEventListener(
            'change',
            guard((event) => {
                if (event.target.checked) {
                    composer.check(id);
                }
                show();
            }),
        );
    }

    byId('N3').addEventListener(
        'change',
        guard(() => {
            composer.invertColours();
            show();
        }),
    );

    byId('N2').addEventListener(
        'click',
        guard(async () => {
            if (composer.pictureVersion() === 0) {
                say(pictureMessage, 'Картинки ещё нет: сначала составьте номер.', 'refusal');
                return;
            }
            if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') {
                say(pictureMessage, 'Этот браузер не даёт странице класть картинки в буфер обмена.', 'refusal');
                return;
            }
            try {
                // The promise of the PNG goes in at once, while the click still counts as the
                // user's: the browser refuses a write that comes later.
                await navigator.clipboard.write([new ClipboardItem({ 'image/png': view.png() })]);
                say(pictureMessage, 'Картинка скопирована в буфер обмена.');
            } catch (error) {
                say(pictureMessage, `Браузер не дал скопировать картинку: ${error.message}`, 'refusal');
            }
        }),
    );

    byId('bmp2').addEventListener(
        'click',
        guard(() => {
            const bytes = composer.bmp();
            if (bytes === null) {
                say(pictureMessage, 'Картинки ещё нет: сначала составьте номер.', 'refusal');
                return;
            }
            download(bytes, `${composer.pictureNumber()}.bmp`, 'image/bmp');
            say(pictureMessage, '');
        }),
    );

    const typed = byId('eInn');
    const notANumber = 'Номер вагона — это ровно 7 цифр, без пробелов и других знаков.';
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
        }),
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
        }),
    );

    // A new device pixel ratio (another screen, the browser's zoom) or frame width asks for
    // another scale.
    let ratioQuery = null;
    const followRatio = () => {
        ratioQuery?.removeEventListener('change', followRatio);
        ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        ratioQuery.addEventListener('change', followRatio);
        view.paint();
    };
    followRatio();
    new ResizeObserver(() => view.paint()).observe(byId('pictureFrame'));

    show();
    document.documentElement.dataset.ready = 'true';
    performance.mark('vagonum-ready');
}

createVagonumCore()
    .then(guard(start))
    .catch((error) => {
        say(pictureMessage, `Страница не смогла запуститься: ${error?.message ?? error}`, 'refusal');
    });
