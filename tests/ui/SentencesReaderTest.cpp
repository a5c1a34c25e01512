/*
 * Checks how SentencesReader loads a dictionary and answers phrase lookups, and how Sentences
 * labels and LanguageSetter work with it. Most tests write a small dictionary into the sandbox's
 * data folder, point the resource root at it, create a reader and step a frame, since the
 * dictionary is not loaded before that. The chosen language is kept in the LanguageSelected
 * preference, which connects the language setter, the lookups and the labels.
 */
#include "platform/runtime/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "platform/uikit/Text.h"
#include "ui/LanguageSetter.h"
#include "ui/Sentences.h"
#include "ui/SentencesReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {
// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* all, const char* messages, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        // An empty optional means the variable did not exist before, so it is removed again rather
        // than set to an empty string.
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copies the old text before the variable changes, because the pointer from getenv may not
        // stay valid after setenv or unsetenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct ReaderFixture : ::testing::Test {
    platform::testing::Sandbox sandbox;

    void WriteDictionary(const std::string& text) {
        const std::string root = sandbox.dataPath() + "/assets";
        std::filesystem::create_directories(root + "/Languages");
        // Binary mode keeps the exact CR and LF bytes under test. The temporary stream closes at
        // the end of this statement, so the file is complete before a reader opens it.
        std::ofstream(root + "/Languages/GameMessages.txt", std::ios::binary) << text;
        Resources::setRoot(root);
    }
    SentencesReader* StartReader() {
        auto* reader = GameObject::Create("Sentences Reader")->AddComponent<SentencesReader>();
        sandbox.StepFrames(1);
        return reader;
    }
};

TEST_F(ReaderFixture, PhrasesByLineAndColumn) {
    // Mixes CRLF, a lone CR and LF, plus one blank line that takes no id: GREETING is phrase 0,
    // TWO 1, GAP 2 and ONLY 3.
    WriteDictionary("GREETING|Hello|Hola\r\n\r\nTWO|one#NL#two|uno#NL#dos\rGAP|Hi||Buenas\nONLY|Just English\n");
    SentencesReader* reader = StartReader();
    ASSERT_TRUE(reader->dictLoaded);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "File is loaded"));
    EXPECT_EQ(reader->maxLanguageIndex, 2);
    EXPECT_EQ(reader->wordList.size(), 4u);
    EXPECT_EQ(reader->Translation(1, 1), "one\ntwo");
    EXPECT_EQ(reader->Translation(1, 2), "uno\ndos");
    // The empty column of GAP is dropped, so Buenas lands in column 2.
    EXPECT_EQ(reader->Translation(2, 2), "Buenas");
    // A known phrase without the requested language gives "Unknown", while an id outside 0 to 3
    // gives an empty string.
    EXPECT_EQ(reader->Translation(3, 2), "Unknown");
    EXPECT_EQ(reader->Translation(4, 1), "");
    EXPECT_EQ(reader->Translation(-2, 1), "");
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "phrase -2"));
    EXPECT_EQ(reader->Translation(0, 0), "Unknown");  // column 0 is the label, never a language
}

TEST_F(ReaderFixture, MinusOneMeansTheStoredLanguage) {
    WriteDictionary("GREETING|Hello|Hola\n");
    SentencesReader* reader = StartReader();
    EXPECT_EQ(reader->Translation(0), "Hello");
    // Written straight to the preferences with no frame stepped, so the lookup has to read the
    // stored language at the time of the call.
    PlayerPrefs::SetInt("LanguageSelected", 2);
    EXPECT_EQ(reader->Translation(0), "Hola");
}

TEST_F(ReaderFixture, LanguageChangesOnlyToOfferedLanguagesAndOnlyOnceLoaded) {
    WriteDictionary("GREETING|Hello|Hola\n");
    auto* reader = GameObject::Create("Sentences Reader")->AddComponent<SentencesReader>();
    // No frame has run yet, so the dictionary is not loaded and the change must be refused.
    reader->ChangeDefaultLanguage(2);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "No es posible cambiar el idioma. Diccionario no cargado."));
    sandbox.StepFrames(1);
    reader->ChangeDefaultLanguage(3);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "El archivo de traducciones no contiene el idioma de indice 3"));
    EXPECT_EQ(reader->idLanguage, 1);
    // Neither refused call may store anything; index 3 is beyond the two languages on offer.
    EXPECT_FALSE(PlayerPrefs::HasKey("LanguageSelected"));
    reader->ChangeDefaultLanguage(2);
    EXPECT_EQ(reader->idLanguage, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageSelected"), 2);
}

TEST_F(ReaderFixture, MissingDictionaryIsAnErrorAndTextsKeepTheirAuthoredText) {
    Resources::setRoot(sandbox.dataPath() + "/nothing-here");
    int loads = 0;
    auto token = SentencesReader::OnLoadDictionary.Subscribe([&] { ++loads; });
    GameObject* label = GameObject::Create("Label");
    // The label exists before the reader starts, so it would be there to receive a load event if
    // one were raised.
    label->AddComponent<Text>()->setText("PLAY");
    label->AddComponent<Sentences>()->idPhrase = 0;
    SentencesReader* reader = StartReader();
    sandbox.StepFrames(3);
    EXPECT_FALSE(reader->dictLoaded);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Languages/GameMessages"));
    EXPECT_EQ(label->GetComponent<Text>()->text(), "PLAY");
    SentencesReader::OnLoadDictionary.Unsubscribe(token);
}

TEST_F(ReaderFixture, TextsMadeBeforeTheReaderTranslateOnceItHasLoaded) {
    WriteDictionary("A|Play|Jugar\nB|Garage|Garaje\n");
    PlayerPrefs::SetInt("LanguageSelected", 2);
    GameObject* label = GameObject::Create("Label");
    auto* text = label->AddComponent<Text>();
    label->AddComponent<Sentences>()->idPhrase = 1;
    sandbox.StepFrames(2);
    EXPECT_EQ(text->text(), "");
    StartReader();
    sandbox.StepFrames(1);
    EXPECT_EQ(text->text(), "Garaje");
}

TEST_F(ReaderFixture, DeveloperSwitchesRunOnceOnTheNextFrame) {
    WriteDictionary("A|Play|Jugar\n");
    SentencesReader* reader = StartReader();
    // Sets only the field; the preference changes when the testModifyLanguage switch is handled in
    // the next frame.
    reader->idLanguage = 2;
    reader->testDictionary = true;
    reader->testModifyLanguage = true;
    sandbox.StepFrames(1);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Translation: Jugar"));
    EXPECT_FALSE(reader->testDictionary || reader->testModifyLanguage);
    EXPECT_EQ(PlayerPrefs::GetInt("LanguageSelected"), 2);
}

TEST_F(ReaderFixture, SystemLanguageChoosesTheInterfaceLanguageAtStart) {
    struct Case {
        const char *all, *messages, *lang;
        int expected;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value counts as unset. So
    // en_US in LC_ALL beats es_ES in the other two and gives 1, while es_MX in LC_MESSAGES beats
    // en_GB in LANG and gives 2. Catalan also selects 2, and French or no locale falls back to 1.
    const Case cases[] = {
        {nullptr, nullptr, "ca_ES.UTF-8", 2}, {nullptr, nullptr, "fr_FR.UTF-8", 1},
        {nullptr, "es_MX", "en_GB", 2},      {"en_US.UTF-8", "es_ES", "es_ES", 1},
        {"", "", "es_ES.UTF-8", 2},           {nullptr, nullptr, nullptr, 1},
    };
    WriteDictionary("A|Play|Jugar\n");
    for (const Case& c : cases) {
        LocaleEnvironment environment(c.all, c.messages, c.lang);
        // Removes the language stored by the previous case, so the result comes from this case's
        // locale alone.
        PlayerPrefs::DeleteAll();
        GameObject* object = GameObject::Create("Reader");
        object->AddComponent<LanguageSetter>();
        object->AddComponent<SentencesReader>();
        sandbox.StepFrames(1);
        EXPECT_EQ(PlayerPrefs::GetInt("LanguageSelected", -1), c.expected) << (c.lang ? c.lang : "none");
        Object::Destroy(object);
        // Gives the destruction a frame to finish before the next case creates its own reader.
        sandbox.StepFrames(1);
    }
}
}  // namespace
