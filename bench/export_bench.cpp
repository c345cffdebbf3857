#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "export/preview.h"
#include "run_benchmarks.h"
#include "sample_numbers.h"
#include "sheet/decal.h"
#include "sheet/pdf.h"
#include "sheet/svg.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

extern "C" char** environ;

// The heap of this program, counted by taking the place of glibc's allocation functions while
// counting is on: the bytes taken since it was last reset, and the most taken at once since then.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_heapInUse{0};
std::atomic<std::int64_t> g_heapPeak{0};

bool counting() {
    return g_counting.load(std::memory_order_relaxed);
}

void count(std::int64_t change) {
    const std::int64_t now = g_heapInUse.fetch_add(change, std::memory_order_relaxed) + change;
    std::int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

std::int64_t usableSize(void* block) {
    return block ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0;
}

void* counted(void* block) {
    if (counting()) {
        count(usableSize(block));
    }
    return block;
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    return counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    return counted(__libc_calloc(count, size));
}

void* realloc(void* block, std::size_t size) noexcept {
    const bool on = counting();
    const std::int64_t before = on ? usableSize(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (on && (moved != nullptr || size == 0)) {
        // Either the block moved or grew, or a zero size freed it; a failure keeps the old one.
        count(usableSize(moved) - before);
    }
    return moved;
}

void free(void* block) noexcept {
    if (counting()) {
        count(-usableSize(block));
    }
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    void* aligned = __libc_memalign(alignment, size);
    if (aligned == nullptr) {
        return ENOMEM;
    }
    *block = counted(aligned);
    return 0;
}

void* valloc(std::size_t size) noexcept {
    return counted(__libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size));
}

} // extern "C"

namespace {

using namespace vagonum;

constexpr int kPrintDpi = 1200;

// H0 digits: 200 mm on the wagon at 1:87.
DecalSize h0() {
    return DecalSize::direct(200.0 / 87);
}

Sheet laidOut(const std::vector<std::u16string>& numbers, std::optional<Paper> paper) {
    SheetOptions options;
    options.paper = std::move(paper);
    return layOutSheet(numbers, h0(), {}, options).sheet.value();
}

// 100 different numbers, "220" and four digits that vary in every place, on one A4 page.
const Sheet& a4Sheet() {
    static const Sheet sheet = [] {
        const std::vector<std::u16string> numbers = bench::hundredNumbers();
        return laidOut(numbers, defaultPaper());
    }();
    return sheet;
}

// The bytes of the sheet's first page as a 1-bit image at the print resolution, its sides
// rounded to pixels as the PNG writer rounds them: rows padded to 32 bits, as QImage holds them.
std::int64_t pageBytes(const Sheet& sheet) {
    const auto pixels = [](double mm) {
        return static_cast<std::int64_t>(
            std::max(1.0, std::round(mm * kPrintDpi / exporting::kMillimetresPerInch)));
    };
    const Page& page = sheet.pages.front();
    return (pixels(page.width) + 31) / 32 * 4 * pixels(page.height);
}

void BM_PngOneNumberH0(benchmark::State& state) {
    const Sheet sheet = laidOut({u"2201234"}, std::nullopt);
    for (auto _ : state) {
        std::optional<QByteArray> png = exporting::sheetPagePng(sheet, 0, kPrintDpi);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_PngOneNumberH0)->Unit(benchmark::kMicrosecond);

// The core's own PDF document of the A4 sheet.
void BM_PdfA4Sheet(benchmark::State& state) {
    const Sheet& sheet = a4Sheet();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string pdf = sheetPdf(sheet);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfA4Sheet)->Unit(benchmark::kMillisecond);

// The yardstick the core's document is held to: Qt's PDF writer painting the same sheet as the
// printer is painted, deflating its streams.
QByteArray qtPdf(const Sheet& sheet) {
    constexpr int kResolution = 1200;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("VAGONUM"));
    writer.setResolution(kResolution);
    writer.setPageLayout(exporting::pageLayoutOf(sheet.pages.front()));
    QPainter painter(&writer);
    exporting::paintPages(painter, writer, sheet, kResolution, [&writer](const Page& page) {
        writer.setPageLayout(exporting::pageLayoutOf(page));
    });
    painter.end();
    return bytes;
}

void BM_QtPdfA4Sheet(benchmark::State& state) {
    const Sheet& sheet = a4Sheet();
    std::size_t bytes = 0;
    for (auto _ : state) {
        QByteArray pdf = qtPdf(sheet);
        bytes = static_cast<std::size_t>(pdf.size());
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_QtPdfA4Sheet)->Unit(benchmark::kMillisecond);

// The A4 sheet at 1200 dpi, and the most heap the call holds beyond what was in use before it,
// beside the bytes of the page's 1-bit raster. The heap counted is what the encoder asks for,
// blocks set by for the worst case that the OS never commits included.
void BM_PngA4Sheet(benchmark::State& state) {
    const Sheet& sheet = a4Sheet();
    std::int64_t peak = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        g_heapInUse.store(0);
        g_heapPeak.store(0);
        g_counting.store(true);
        std::optional<QByteArray> png = exporting::sheetPagePng(sheet, 0, kPrintDpi);
        g_counting.store(false);
        peak = std::max(peak, g_heapPeak.load());
        bytes = png ? static_cast<std::size_t>(png->size()) : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.counters["heap_peak_bytes"] = static_cast<double>(peak);
    state.counters["page_1bit_bytes"] = static_cast<double>(pageBytes(sheet));
    state.counters["peak_per_page"] =
        static_cast<double>(peak) / static_cast<double>(pageBytes(sheet));
}
BENCHMARK(BM_PngA4Sheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the PNG above: zlib at its default level deflating the same page's raw rows once,
// each row a filter byte of 0 and its packed pixels, as a PNG's image data holds them unfiltered.
void BM_ZlibDeflateOfRawRows(benchmark::State& state) {
    const QImage image = exporting::sheetPageImage(a4Sheet(), 0, kPrintDpi);
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width()) + 7) / 8;
    std::vector<Bytef> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.constScanLine(y), image.constScanLine(y) + rowBytes);
    }
    std::vector<Bytef> deflated(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = static_cast<uLongf>(deflated.size());
        if (compress2(deflated.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK) {
            state.SkipWithError("zlib failed");
            break;
        }
        benchmark::DoNotOptimize(deflated.data());
    }
    state.counters["raw_bytes"] = static_cast<double>(raw.size());
    state.counters["deflated_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ZlibDeflateOfRawRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page's image alone, without the encoding: what the PNG costs beyond its deflate.
void BM_PageImageA4Sheet(benchmark::State& state) {
    const Sheet& sheet = a4Sheet();
    for (auto _ : state) {
        QImage image = exporting::sheetPageImage(sheet, 0, kPrintDpi);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PageImageA4Sheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The A4 sheet as the export dialog's live preview redraws it, at about a screen's 4 px to the mm.
void BM_PreviewA4Sheet(benchmark::State& state) {
    const Sheet& sheet = a4Sheet();
    for (auto _ : state) {
        QImage image = exporting::sheetPagePreview(sheet, 0, 4);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PreviewA4Sheet)->Unit(benchmark::kMillisecond);

// The same with a white plate under the ink and a cut line round every decal, as the preview
// shows what no home printer prints; the cut lines put on by hand as a layout puts them.
void BM_PreviewA4SheetWhiteAndCut(benchmark::State& state) {
    static const Sheet sheet = [] {
        Sheet withPlate = a4Sheet();
        withPlate.style.white = WhitePlate::Under;
        for (Page& page : withPlate.pages) {
            for (const PlacedDecal& decal : page.decals) {
                page.cuts.push_back(
                    {decal.left - 0.5, decal.top - 0.5, decal.width + 1, decal.height + 1, 0.5});
            }
        }
        return withPlate;
    }();
    for (auto _ : state) {
        QImage image = exporting::sheetPagePreview(sheet, 0, 4);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PreviewA4SheetWhiteAndCut)->Unit(benchmark::kMillisecond);

// `count` numbers, "22" and five digits that vary in every place, on as many pages of `paper` as
// they take, with or without a label under each decal.
Sheet numberedSheet(int count, const DecalSize& size, const Paper& paper, bool labels) {
    std::vector<std::u16string> numbers;
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(static_cast<std::int64_t>(i) * 7919 % 100000);
        std::u16string number = u"22";
        for (int d = 10000; d > 0; d /= 10) {
            number += static_cast<char16_t>(u'0' + n / d % 10);
        }
        numbers.push_back(number);
    }
    SheetOptions options;
    options.paper = paper;
    options.labels = labels;
    return layOutSheet(numbers, size, {}, options).sheet.value();
}

// Every page of a sheet as PNG files at the print resolution; the benchmarks below run it on the
// same numbers with the labels off and on (their argument). A label is a few glyphs beside a
// decal of many arcs, so a labelled page should cost little more than one without them. The
// process's CPU time counts every thread the drawing may hand work to.
void pngSheetPages(benchmark::State& state, const Sheet& sheet) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
            std::optional<QByteArray> png = exporting::sheetPagePng(sheet, page, kPrintDpi);
            if (!png) {
                state.SkipWithError("no PNG");
                return;
            }
            bytes += static_cast<std::size_t>(png->size());
            benchmark::DoNotOptimize(png);
        }
    }
    state.counters["pages"] = static_cast<double>(sheet.pages.size());
    // The time of a page, which lets a labelled sheet, whose rows are taller and so fill more
    // pages, be held to the same sheet without labels page for page as well.
    state.counters["per_page"] = benchmark::Counter(static_cast<double>(sheet.pages.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

// 3,200 H0 decals on A5.
void BM_PngH0OnA5(benchmark::State& state) {
    const bool labels = state.range(0) != 0;
    static const Sheet plain = numberedSheet(3200, h0(), Paper{u"A5", 148, 210}, false);
    static const Sheet labelled = numberedSheet(3200, h0(), Paper{u"A5", 148, 210}, true);
    pngSheetPages(state, labels ? labelled : plain);
}
BENCHMARK(BM_PngH0OnA5)
    ->ArgName("labels")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// 10,000 H0 decals on A4.
void BM_PngTenThousandH0(benchmark::State& state) {
    const bool labels = state.range(0) != 0;
    static const Sheet plain = numberedSheet(10000, h0(), defaultPaper(), false);
    static const Sheet labelled = numberedSheet(10000, h0(), defaultPaper(), true);
    pngSheetPages(state, labels ? labelled : plain);
}
BENCHMARK(BM_PngTenThousandH0)
    ->ArgName("labels")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The same page through a general SVG renderer, as a separate process writing its PNG file; the
// wall clock from spawning it to its exit.
void BM_RsvgConvertA4Sheet(benchmark::State& state) {
    char directory[] = "/tmp/vagonum-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string svgPath = std::string(directory) + "/sheet.svg";
    const std::string pngPath = std::string(directory) + "/sheet.png";
    std::ofstream(svgPath, std::ios::binary) << sheetPageSvg(a4Sheet(), 0);
    const std::string dpi = std::to_string(kPrintDpi);
    std::vector<std::string> args = {"rsvg-convert", "-d",  dpi,  "-p",    dpi,
                                     "-f",           "png", "-o", pngPath, svgPath};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rsvg-convert is missing or failed");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    std::remove(pngPath.c_str());
    std::remove(svgPath.c_str());
    rmdir(directory);
}
BENCHMARK(BM_RsvgConvertA4Sheet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The image data of a PNG file inflated: its rows with their filter bytes, or nothing when the
// file is not one with a palette of 1 or 2 bits that zlib can inflate.
std::optional<std::vector<Bytef>> pngRowsOf(const std::string& bytes) {
    const auto bigEndian = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    std::string deflated;
    std::size_t rowsSize = 0;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::size_t length = bigEndian(at);
        const std::string_view type(bytes.data() + at + 4, 4);
        if (type == "IHDR") {
            const std::size_t width = bigEndian(at + 8);
            const std::size_t height = bigEndian(at + 12);
            const auto depth = static_cast<std::size_t>(bytes[at + 16]);
            rowsSize = ((width * depth + 7) / 8 + 1) * height;
        } else if (type == "IDAT") {
            deflated.append(bytes, at + 8, length);
        }
        at += 12 + length;
    }
    std::vector<Bytef> rows(rowsSize);
    uLongf size = static_cast<uLongf>(rows.size());
    if (rowsSize == 0 ||
        uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(deflated.data()),
                   static_cast<uLong>(deflated.size())) != Z_OK ||
        size != rows.size()) {
        return std::nullopt;
    }
    return rows;
}

// The whole process a user runs for the A4 sheet: `vagonum-cli export` of its 100 numbers to a PNG
// at the print resolution, the wall clock from spawning it to its exit. It is held to zlib at its
// default level deflating the rows of the file it wrote once, timed here as well (the best of
// three): vs_zlib_floor is the one's time over the other's.
void BM_CliPngA4Sheet(benchmark::State& state) {
    char directory[] = "/tmp/vagonum-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::string pngPath = std::string(directory) + "/sheet.png";
    std::vector<std::string> args = {VAGONUM_CLI, "export"};
    for (const PlacedDecal& decal : a4Sheet().pages.front().decals) {
        args.emplace_back(decal.number.begin(), decal.number.end());
    }
    for (const char* arg : {"--scale", "H0", "--prototype-height", "200", "--paper", "A4", "-o"}) {
        args.emplace_back(arg);
    }
    args.push_back(pngPath);
    args.emplace_back("--dpi");
    args.push_back(std::to_string(kPrintDpi));
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the command line failed");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        seconds += std::chrono::duration<double>(end - start).count();
    }
    std::ifstream file(pngPath, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::remove(pngPath.c_str());
    rmdir(directory);
    const std::optional<std::vector<Bytef>> rows = pngRowsOf(png);
    if (!rows || state.iterations() == 0) {
        state.SkipWithError("the file written is no PNG that inflates");
        return;
    }
    std::vector<Bytef> deflated(compressBound(static_cast<uLong>(rows->size())));
    uLongf zlibBytes = 0;
    double floor = 0;
    for (int run = 0; run < 3; ++run) {
        zlibBytes = static_cast<uLongf>(deflated.size());
        const auto start = std::chrono::steady_clock::now();
        compress2(deflated.data(), &zlibBytes, rows->data(), static_cast<uLong>(rows->size()),
                  Z_DEFAULT_COMPRESSION);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        floor = run == 0 ? took : std::min(floor, took);
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
    state.counters["zlib_floor_bytes"] = static_cast<double>(zlibBytes);
    state.counters["zlib_floor_ms"] = floor * 1000;
    state.counters["vs_zlib_floor"] = seconds / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_CliPngA4Sheet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

// Fonts need a QGuiApplication, so this program makes one before it runs the benchmarks.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return vagonum::bench::runBenchmarks(argc, argv);
}
