// The viewer for web addresses: only http, https and store links reach it, a store link as the
// store's web page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/io/Platform.h"

using engine::Platform;

namespace {

// The setting and the opener are process-wide, so the fixture installs both before each test body
// and takes both away afterwards. The opener only records the address it is handed and reports
// success, so no real viewer starts.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        setenv("GAME_SETTING_storeWebPageURL", "https://store.test/apps/", 1);
        Platform::SetOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }
    ~PlatformTest() override {
        // The installed lambda captured `this`, so it has to be replaced before the fixture and
        // its `opened` list are gone.
        Platform::SetOpener({});
        unsetenv("GAME_SETTING_storeWebPageURL");
    }
    std::vector<std::string> opened;
};

struct Case {
    const char* url;
    const char* viewerAddress;  // "" when refused
};

TEST_F(PlatformTest, OnlyWebAndStoreLinksReachTheViewer) {
    const Case cases[] = {
        {"https://example.test/page?a=1", "https://example.test/page?a=1"},
        {"http://example.test/", "http://example.test/"},
        {"HTTPS://example.test/", "HTTPS://example.test/"},
        {"market://dev?id=Maker", "https://store.test/apps/dev?id=Maker"},
        {"market://details?id=a.b", "https://store.test/apps/details?id=a.b"},
        {"file:///etc/passwd", ""},
        {"javascript://alert(1)", ""},
        {"/usr/bin/xterm", ""},
        {"https://", ""},
        {"", ""},
        {"https://example.test/a b", ""},        // two arguments to a viewer
        {"https://example.test/\n--flag", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        engine::LogCapture log;
        bool result = Platform::OpenURL(c.url);
        EXPECT_EQ(Platform::ViewerAddress(c.url), c.viewerAddress) << c.url;
        // The first character decides: "" starts with its terminating zero, which marks a link
        // expected to be refused.
        EXPECT_EQ(result, *c.viewerAddress != 0) << c.url;
        // An accepted link reaches the opener exactly once; a refused one never does and leaves
        // one log line.
        if (*c.viewerAddress) EXPECT_EQ(opened, std::vector<std::string>{c.viewerAddress}) << c.url;
        else EXPECT_TRUE(opened.empty() && log.Lines().size() == 1) << c.url;
    }
}

TEST_F(PlatformTest, AStoreLinkIsRefusedWithoutAWebStorePage) {
    setenv("GAME_SETTING_storeWebPageURL", "file:///tmp/", 1);
    EXPECT_FALSE(Platform::OpenURL("market://dev?id=Maker"));
    unsetenv("GAME_SETTING_storeWebPageURL");
    EXPECT_TRUE(opened.empty());
}

}  // namespace
