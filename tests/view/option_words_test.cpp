// The view's option words in a Turkish locale, whose letter case tables turn "I" into a dotless
// i: as the toolkit sets the locale from the surroundings before the command line is read, the
// words must be compared as ASCII. The locale is made with localedef into a temporary folder
// when the system has none installed.
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_rows.h"
#include "tests/support/wav_fixture.h"
#include "view/command_line.h"

namespace {

using fixture::PrintTo;

constexpr char Turkish[] = "tr_TR.UTF-8";

/// Sets the Turkish locale for the tests, made into a folder of its own when needed, and the C
/// locale back afterwards.
class TurkishLocale : public testing::Environment {
  public:
    void SetUp() override {
        if (std::setlocale(LC_ALL, Turkish) == nullptr) {
            const auto made = fixture::RunProcess(
                "/usr/bin/localedef",
                {"localedef", "-i", "tr_TR", "-f", "UTF-8", folder_.File(Turkish)}, folder_.Path());
            if (made.Status != 0) return;
            ::setenv("LOCPATH", folder_.Path().c_str(), 1);
            if (std::setlocale(LC_ALL, Turkish) == nullptr) return;
        }
        // The locale matters only where its tables lower "I" to something else than "i".
        bites_ = std::tolower('I') != 'i';
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    static bool Bites() { return bites_; }

  private:
    fixture::TempDir folder_;
    static inline bool bites_ = false;
};

const auto* const Locale = testing::AddGlobalTestEnvironment(new TurkishLocale);

struct WordCase {
    const char* Name;
    const char* Word;
    WindowKind Kind;
};

const WordCase WordCases[] = {
    {"Hanning", "HANNING", WindowKind::Hanning},
    {"Triangular", "TRIANGULAR", WindowKind::Triangular},
    {"Hamming", "HamMIng", WindowKind::Hamming},
    {"Welch", "WELCH", WindowKind::Welch},
    {"None", "NONE", WindowKind::None},
    {"LowerCase", "triangular", WindowKind::Triangular},
};

class OptionWord : public testing::TestWithParam<WordCase> {};

TEST_P(OptionWord, NamesTheWindowInATurkishLocale) {
    if (!TurkishLocale::Bites()) GTEST_SKIP() << "no Turkish locale with its own letter case";
    const WordCase& c = GetParam();
    std::vector<std::string> texts = {"wavspec-view", "-W", c.Word, "x.wav"};
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::string error;
    const auto line =
        view::ParseViewCommandLine(static_cast<int>(texts.size()), argv.data(), error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->Recording.Window, c.Kind);
}

INSTANTIATE_TEST_SUITE_P(View, OptionWord, testing::ValuesIn(WordCases), fixture::RowName{});

}  // namespace
