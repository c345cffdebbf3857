/*
 * Runs the command-line program on real folders and compares the whole folder, names and bytes,
 * with what the same export makes in an empty one. Arguments are built so that the page count and
 * the numbers are known beforehand, and the fixture makes and caches the reference sets. The tests
 * cover exports in sequence under one name, files that must survive, an export that fails, and
 * several exports at once. The references match because they use the same "train" name as the
 * exports under test.
 */
#include "folder_test.h"
#include "run_cli.h"
#include "sheet/page_set.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::readFile;
using test::runCli;
using test::writeFile;

// Whether this build of the program writes PNG, which Qt draws.
constexpr bool kPng = VAGONUM_CLI_PNG;

// The files of a folder by name, with their contents.
using Files = std::map<std::string, std::string>;

// Anything that is not a regular file gets empty contents, so a directory and an empty file look
// alike here. The type check follows links, so a link to a file appears with the contents of its
// target.
Files filesIn(const std::string& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(test::pathOf(folder))) {
        const std::string name = test::utf8Of(entry.path().filename());
        files[name] = entry.is_regular_file() ? readFile(test::utf8Of(entry.path())) : "";
    }
    return files;
}

// The arguments of an export of `pages` pages of A5, whose numbers start at `first`, to
// `output`: digits 20 mm high leave room for six decals a page.
std::vector<std::string> exportArgs(int pages, int first, const std::string& output) {
    std::vector<std::string> args{"export",   "--height",     "20", "--paper", "A5",
                                  "--labels", "--no-caption", "-o", output};
    if (output.ends_with(".png")) {
        args.insert(args.end(), {"--dpi", "72"});
    }
    // One decal more than fills the pages before the last: 7 pages take 6 * 7 - 5 = 37 numbers,
    // six full pages and one decal on the seventh.
    for (int i = 0; i < 6 * pages - 5; ++i) {
        args.push_back(std::to_string(first + i));
    }
    return args;
}

const char* const kFormats[] = {".svg", ".png"};

bool formatWritten(const std::string& suffix) {
    return suffix == ".svg" || kPng;
}

// The pages of each export alone, made in a folder of their own.
class PageSet : public test::FolderTest {
protected:
    // The reference stays valid while further sets are added, since a std::map does not move its
    // elements; the test with threads keeps pointers to several sets at once. The key joins all
    // three parameters, as in "7/2201000.svg".
    const Files& alone(int pages, int first, const std::string& suffix) {
        const std::string key = std::to_string(pages) + "/" + std::to_string(first) + suffix;
        if (const auto known = m_alone.find(key); known != m_alone.end()) {
            return known->second;
        }
        const test::TempFolder folder;
        const CliResult r = runCli(exportArgs(pages, first, folder.in("train" + suffix)));
        EXPECT_EQ(r.status, 0) << r.err;
        Files files = filesIn(test::utf8Of(folder.path()));
        EXPECT_EQ(files.size(), static_cast<std::size_t>(pages)) << key;
        return m_alone[key] = std::move(files);
    }

private:
    std::map<std::string, Files> m_alone;
};

TEST_F(PageSet, AnExportLeavesItsOwnPagesAloneUnderItsName) {
    struct Step {
        int pages;
        // '@' stands for the folder with its slash and '#' for the suffix, both filled in for each
        // run; empty means that stderr must be empty too.
        std::string removed; // what the program says of the earlier pages it took away
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A single page is named "train" without a number, so going from one page to many, or back,
    // leaves a name that the new export does not overwrite. Going from 3 pages to 4 overwrites all
    // the old names and removes nothing.
    const Case cases[] = {
        {"seven then two",
         {{7, ""}, {2, "removed 5 pages of an earlier export: \"@train-3#\" … \"train-7#\""}}},
        {"two then seven then six",
         {{2, ""}, {7, ""}, {6, "removed 1 page of an earlier export: \"@train-7#\""}}},
        {"one then many and back",
         {{1, ""},
          {3, "removed 1 page of an earlier export: \"@train#\""},
          {1, "removed 3 pages of an earlier export: \"@train-1#\" … \"train-3#\""},
          {3, "removed 1 page of an earlier export: \"@train#\""},
          {4, ""},
          {2, "removed 2 pages of an earlier export: \"@train-3#\", \"train-4#\""}}},
    };
    for (const std::string suffix : kFormats) {
        if (!formatWritten(suffix)) {
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + suffix);
            // The steps of a case share this folder, so each export meets the pages that the step
            // before it left.
            const std::string folder = in(c.name + suffix);
            fs::create_directory(test::pathOf(folder));
            const std::string output = folder + "/train" + suffix;
            for (std::size_t step = 0; step < c.steps.size(); ++step) {
                SCOPED_TRACE(step);
                // Each export its own numbers, so that no page of one passes for another's.
                const int first = 2201000 + 100 * static_cast<int>(step);
                // The longest export here takes 37 numbers, fewer than the 100 between the starts
                // of two steps, so their ranges never overlap.
                const CliResult r = runCli(exportArgs(c.steps[step].pages, first, output));
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(filesIn(folder), alone(c.steps[step].pages, first, suffix));
                std::string said = c.steps[step].removed;
                if (!said.empty()) {
                    said.replace(said.find('@'), 1, folder + "/");
                    // Ends because no suffix holds a '#'; the folder, already put in, must not
                    // hold one either.
                    for (std::size_t at = said.find('#'); at != std::string::npos;
                         at = said.find('#')) {
                        said.replace(at, 1, suffix);
                    }
                    said = "vagonum-cli: " + said + "\n";
                }
                EXPECT_EQ(r.err, said);
            }
        }
    }
}

// Only files of the set that this program wrote go; the rest of the folder stays as it is.
TEST_F(PageSet, FilesNotOursOrNotOfTheSetStay) {
    const std::string output = in("train.svg");
    ASSERT_EQ(runCli(exportArgs(3, 2201000, output)).status, 0);
    // A page the program really wrote; its copies below differ from a page of the set in name
    // alone.
    const std::string ours = readFile(in("train-3.svg"));
    const std::string foreign =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    // This file and the next two have names of the set but not the program's contents; being
    // well-formed SVG is not enough.
    writeFile(in("train-4.svg"), foreign);
    writeFile(in("train-5.svg"), "a page of someone else's");
    writeFile(in("train-6.svg"), "");
    // From here the contents are the program's, but the names are not of the set: a leading zero,
    // a further extension, another stem, another format.
    writeFile(in("train-06.svg"), ours);
    writeFile(in("train-7.svg.bak"), ours);
    writeFile(in("trains-7.svg"), ours);
    writeFile(in("train-7.png"), ours);
    fs::create_directory(test::pathOf(in("train-8.svg")));
#ifndef _WIN32
    // A link is never taken for the page it leads to.
    const test::TempFolder elsewhere;
    writeFile(elsewhere.in("page.svg"), ours);
    fs::create_symlink(test::pathOf(elsewhere.in("page.svg")), test::pathOf(in("train-9.svg")));
#endif
    Files before = filesIn(m_folder.path().string());

    const CliResult r = runCli(exportArgs(1, 2201100, output));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "vagonum-cli: removed 3 pages of an earlier export: \"" + in("train-1.svg") +
                         "\" … \"train-3.svg\"\n");
    Files expected = before;
    expected.erase("train-1.svg");
    expected.erase("train-2.svg");
    expected.erase("train-3.svg");
    expected["train.svg"] = alone(1, 2201100, ".svg").at("train.svg");
    EXPECT_EQ(filesIn(m_folder.path().string()), expected);
#ifndef _WIN32
    // The comparison above reads through the link, so it could not tell the link from a copy of
    // the page put in its place.
    EXPECT_TRUE(fs::is_symlink(test::pathOf(in("train-9.svg"))));
    EXPECT_EQ(readFile(elsewhere.in("page.svg")), ours);
#endif
}

// An export that fails before its files are in place removes nothing of the earlier one.
TEST_F(PageSet, AFailedExportKeepsEveryEarlierPage) {
    const std::string output = in("train.svg");
    ASSERT_EQ(runCli(exportArgs(7, 2201000, output)).status, 0);
    fs::remove(test::pathOf(in("train-2.svg")));
    // A directory under the name of the second page, which a file cannot replace, makes the export
    // fail.
    fs::create_directory(test::pathOf(in("train-2.svg")));
    const Files before = filesIn(m_folder.path().string());
    const CliResult r = runCli(exportArgs(2, 2201100, output));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("train-2.svg"), std::string::npos) << r.err;
    // Also covers train-1.svg: the failed export has other numbers, so a first page left from it
    // would show.
    EXPECT_EQ(filesIn(m_folder.path().string()), before);
}

// Exports to one name at once follow each other: the set is always one of theirs, whole.
TEST_F(PageSet, ExportsToOneNameAtOnceLeaveOneExportsSet) {
    constexpr int kExports = 8;
    constexpr int kRounds = 50;
    for (const std::string suffix : kFormats) {
        if (!formatWritten(suffix)) {
            continue;
        }
        SCOPED_TRACE(suffix);
        const std::string output = in("train" + suffix);
        // Each export its own numbers and its own number of pages.
        const auto pagesOf = [](int e) { return e + 1; };
        const auto firstOf = [](int e) { return 2201000 + 100 * e; };
        std::vector<const Files*> sets;
        // Made before any thread starts, because the cache has no lock.
        for (int e = 0; e < kExports; ++e) {
            sets.push_back(&alone(pagesOf(e), firstOf(e), suffix));
        }
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            // Sized beforehand, so that each thread writes an element of its own and the vector
            // never grows under them.
            std::vector<CliResult> results(kExports);
            std::vector<std::thread> exports;
            for (int e = 0; e < kExports; ++e) {
                // `e` is copied because the loop changes it; the rest is taken by reference and
                // outlives the threads, which are joined within the round.
                exports.emplace_back([&, e] {
                    results[static_cast<std::size_t>(e)] =
                        runCli(exportArgs(pagesOf(e), firstOf(e), output));
                });
            }
            for (std::thread& e : exports) {
                e.join();
            }
            // Checked after all the joins: a failed ASSERT returns from the test, and destroying a
            // thread not yet joined would end the process.
            for (const CliResult& r : results) {
                ASSERT_EQ(r.status, 0) << r.err;
            }
            // The folder is not emptied between rounds, so the exports also have to clear away the
            // set left by the round before.
            const Files now = filesIn(m_folder.path().string());
            int found = -1;
            for (int e = 0; e < kExports; ++e) {
                if (now == *sets[static_cast<std::size_t>(e)]) {
                    found = e;
                }
            }
            ASSERT_NE(found, -1) << [&] {
                std::string names;
                for (const auto& [name, bytes] : now) {
                    names += name + " ";
                }
                return names;
            }();
        }
        // Pages of this format would otherwise be counted with those of the next and match no set.
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            fs::remove(entry.path());
        }
    }
}

} // namespace
} // namespace vagonum
