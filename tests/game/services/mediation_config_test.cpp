// The mediation configuration file: its defaults and JSON form, an empty file filled with
// them, copies and replaced sections, and a missing or broken file reported by name without
// being overwritten.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/services/vorlo_mediation_config.h"
#include "tests/game/services/services_fixture.h"

using VORLOMediation::VORLOMediation_Config;
namespace fs = std::filesystem;

namespace {

// Exercises a configuration held in static state and backed by one JSON file, comparing that file
// byte for byte. A test writes a text, calls the static getters and setters, and reads the file
// back. ValidateConfig takes the text from the file again, while Forget drops what is held so that
// the next getter has to load it. Because the state is static, the fixture gives each test its own
// project directory and resets the setting afterwards.
constexpr const char* kDefaults =
    R"({"fmediationVersion":"v2.6","enableLogData4Game":false,"kelvane":{"kelvane_key_android":"",)"
    R"("kelvane_key_ios":""},"max":{"MaxSdkKey":"","InterstitialAdUnitId":"","RewardedAdUnitId":"",)"
    R"("RewardedInterstitialAdUnitId":"","BannerAdUnitId":"","MRecAdUnitId":""}})"
    "\n";

class MediationConfigTest : public services_test::ServicesTest {
  protected:
    // The process id and the test's name make the directory unique, so test processes running side
    // by side do not share a file.
    MediationConfigTest()
        : project_(fs::temp_directory_path() /
                   ("morvath_mediation_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears what an interrupted run may have left under the same name; the missing-file test
        // needs the file to be absent.
        fs::remove_all(project_);
        VORLOMediation_Config::SetProjectDirectory(project_);
    }
    ~MediationConfigTest() override {
        VORLOMediation_Config::SetProjectDirectory({});
        fs::remove_all(project_);
    }
    void write(const std::string& text) {
        // The constructor leaves the directory uncreated, and an ofstream does not create missing
        // parents.
        fs::create_directories(VORLOMediation_Config::ConfigFile().parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the configuration reads it. Binary mode keeps line ends as they are for the exact
        // comparisons.
        std::ofstream(VORLOMediation_Config::ConfigFile(), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, the same as an empty file.
    std::string read() {
        std::ifstream in(VORLOMediation_Config::ConfigFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path project_;
};

TEST_F(MediationConfigTest, AnEmptyFileIsFilledWithTheDefaults) {
    write("");
    EXPECT_EQ(VORLOMediation_Config::ValidateConfig()->fmediationVersion, "v2.6");
    EXPECT_EQ(read(), kDefaults);
    // ToJson gives the text without the final newline that the file carries.
    EXPECT_EQ(VORLOMediation_Config::ToJson(VORLOMediation_Config::config()) + "\n", kDefaults);
}

TEST_F(MediationConfigTest, GettersReturnCopiesAndSettersWriteTheFile) {
    write("");
    auto kelvane = VORLOMediation_Config::GetKelvaneConfig();
    kelvane->kelvane_key_android = "changed in the copy";
    EXPECT_EQ(VORLOMediation_Config::GetKelvaneConfig()->kelvane_key_android, "");
    EXPECT_EQ(read(), kDefaults);

    // The four setters change different parts, and the file is compared after the last one, so
    // each must keep what the others have set.
    VORLOMediation_Config::ConfigKelvane("a1", "i1");
    VORLOMediation_Config::ConfigMAX("sdk", "inter", "reward", "reward_inter", "banner", "mrec");
    VORLOMediation_Config::SetLogData4Game(true);
    VORLOMediation_Config::SetSdkVersion("v3.0");
    EXPECT_EQ(
        read(),
        R"({"fmediationVersion":"v3.0","enableLogData4Game":true,"kelvane":{"kelvane_key_android":"a1",)"
        R"("kelvane_key_ios":"i1"},"max":{"MaxSdkKey":"sdk","InterstitialAdUnitId":"inter",)"
        R"("RewardedAdUnitId":"reward","RewardedInterstitialAdUnitId":"reward_inter",)"
        R"("BannerAdUnitId":"banner","MRecAdUnitId":"mrec"}})"
        "\n");

    // A section given to a setter becomes part of the configuration itself, not a copy.
    auto section = std::make_shared<VORLOMediation_Config::kelvaneConfig>();
    VORLOMediation_Config::SetKelvaneConfig(section);
    // This changes the held configuration but not the file, which still has the empty section
    // written by the setter. That is why the fresh read below gives an empty key.
    section->kelvane_key_ios = "set after";
    EXPECT_EQ(VORLOMediation_Config::GetKelvaneConfig()->kelvane_key_ios, "set after");
    // And a fresh read takes the file's text again.
    EXPECT_EQ(VORLOMediation_Config::ValidateConfig()->kelvane->kelvane_key_ios, "");
    // Replacing one section and reading the file again leaves the other section's values in place.
    EXPECT_EQ(VORLOMediation_Config::GetMaxConfig()->MRecAdUnitId, "mrec");
}

TEST_F(MediationConfigTest, TheKeysConstructorSetsItsFieldsOverTheDefaults) {
    // The rewarded unit comes before the interstitial here, while ConfigMAX takes the interstitial
    // first. The arguments are plain texts, so the compiler would not notice a swap.
    const VORLOMediation_Config::config c(true, "sdk", "reward", "inter", "banner");
    EXPECT_EQ(c.fmediationVersion, "v2.6");
    EXPECT_TRUE(c.enableLogData4Game);
    EXPECT_EQ(c.max->MaxSdkKey, "sdk");
    EXPECT_EQ(c.max->RewardedAdUnitId, "reward");
    EXPECT_EQ(c.max->InterstitialAdUnitId, "inter");
    EXPECT_EQ(c.max->BannerAdUnitId, "banner");
    EXPECT_EQ(c.max->MRecAdUnitId, "");
}

TEST_F(MediationConfigTest, MissingOrBrokenFilesAreOneErrorLineAndAreNeverOverwritten) {
    const std::string file = VORLOMediation_Config::ConfigFile().string();
    // Missing: the defaults are returned, and a setter creates nothing.
    EXPECT_EQ(VORLOMediation_Config::GetMaxConfig()->MaxSdkKey, "");
    // Counted before the setter runs, so the one line belongs to the getter's attempt to read.
    EXPECT_EQ(logged("cannot read the mediation configuration " + file), 1);
    VORLOMediation_Config::SetSdkVersion("v9");
    EXPECT_FALSE(fs::exists(file));

    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"{\"fmediationVersion\": \"v2", "not valid JSON"},
                          Case{"[1, 2]", "not a JSON object"},
                          Case{"{\"enableLogData4Game\": \"yes\"}", "\"enableLogData4Game\""},
                          Case{"{\"max\": {\"MaxSdkKey\": 7}}", "\"MaxSdkKey\" is not a text"},
                          Case{"{\"kelvane\": []}", "\"kelvane\" is not an object"}}) {
        SCOPED_TRACE(c.text);
        // The counts of 1 below are per case, so lines from the missing file and from earlier
        // cases must go first.
        engine::log::clear_captured();
        write(c.text);
        VORLOMediation_Config::Forget();
        // A broken file makes ValidateConfig return null, whereas the getter further down still
        // hands out a section with default values.
        EXPECT_EQ(VORLOMediation_Config::ValidateConfig(), nullptr);
        EXPECT_EQ(logged("the mediation configuration " + file), 1);
        EXPECT_EQ(logged(c.reason), 1);
        VORLOMediation_Config::ConfigKelvane("a", "i");
        // The setter must leave the broken text exactly as it was, so that whoever maintains the
        // file can still repair it.
        EXPECT_EQ(read(), c.text);
        EXPECT_EQ(VORLOMediation_Config::GetKelvaneConfig()->kelvane_key_android, "");
    }

    // Members left out keep their defaults; unknown ones are ignored.
    write(R"({"max": {"BannerAdUnitId": "b"}, "extra": 1})");
    // Drops the state left by the last broken case, so the getter reads the text just written.
    VORLOMediation_Config::Forget();
    EXPECT_EQ(VORLOMediation_Config::GetMaxConfig()->BannerAdUnitId, "b");
    EXPECT_EQ(VORLOMediation_Config::ValidateConfig()->fmediationVersion, "v2.6");
}

}  // namespace
