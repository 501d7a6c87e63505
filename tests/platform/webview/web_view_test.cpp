// The in-app web view: when a page counts as finished, the two private link
// schemes, back navigation and closing.
#include "platform/webview/web_view.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/webview/url_opener.h"

namespace {

using engine::UrlOpener;
using engine::WebView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebViewTest : public ::testing::Test {
protected:
    WebViewTest()
    {
        // The histories are static, shared by every view in the process, so they are emptied on
        // both sides of a test to keep entries from leaking into the next one.
        WebView::ClearHistory();
        UrlOpener::ClearHistory();
        eng.CreateScene("UI");
        view = engine::CreateObject("WebView")->AddComponent<WebView>();
    }
    ~WebViewTest() override
    {
        WebView::ClearHistory();
        UrlOpener::ClearHistory();
    }
    // Seconds of frames.
    void Run(double seconds) { eng.StepFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    engine::Engine eng;
    WebView* view = nullptr;
};

TEST_F(WebViewTest, OpenWaitsForTheNativeViewThenLoadsAndShowsThePageWithItsOptions)
{
    view->Open("https://vesk.example/news");
    EXPECT_THAT(WebView::ShownHistory(), IsEmpty()) << "no native view before the start";
    // Open came before the component's first frame, so the request has to be kept until the native
    // view exists.
    eng.StepFrames(2);
    ASSERT_NE(view->Native(), nullptr);
    const auto& n = *view->Native();
    EXPECT_EQ(n.loadedUrl, "https://vesk.example/news");
    EXPECT_TRUE(n.shown);
    EXPECT_THAT(n.schemes, ElementsAre("ext", "help"));
    EXPECT_TRUE(n.spinnerWhileLoading);
    EXPECT_FALSE(n.toolbarShown);
    EXPECT_TRUE(n.zoom);
    EXPECT_FALSE(n.longPressCallout);
    EXPECT_TRUE(view->IsPageFinished()) << "no limit: finished at once, before the page loaded";
    view->Close();
    EXPECT_FALSE(view->IsShowing());
    ASSERT_NE(view->Native(), nullptr) << "Close only hides";
}

TEST_F(WebViewTest, OnlyWebAddressesOpen)
{
    // The view gets its first frame before the loop, so an empty history can't be explained by a
    // missing native view.
    eng.StepFrames(1);
    // The last address is in the form that a page's own link may use; passed to Open directly it
    // is refused like the other two.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "ext://https//a.b"}) {
        view->Open(url);
        eng.StepFrames(1);
    }
    EXPECT_THAT(WebView::ShownHistory(), IsEmpty());
    EXPECT_EQ(WebView::RefusedHistory().size(), 3u);
    EXPECT_FALSE(view->IsShowing());
}

TEST_F(WebViewTest, AfterSecondsCountFromThePageFinishedEvent)
{
    // The last two arguments are the delay after the page finished and the overall limit. The test
    // runs for about 5 s, so the 30 s limit can't be what finishes the page.
    view->Open("https://vesk.example/help", {}, {}, 2.0f, 30.0f);
    eng.StepFrames(2);
    Run(3);
    EXPECT_FALSE(view->IsPageFinished()) << "nothing finished yet";
    view->RaisePageFinished(200, "https://vesk.example/help");
    // 114 frames, just short of the 2 s delay. The 12 frames after it bring the total to 2.1 s
    // since the event, although more than 5 s have passed since Open.
    Run(1.9);
    EXPECT_FALSE(view->IsPageFinished());
    Run(0.2);
    EXPECT_TRUE(view->IsPageFinished());
}

TEST_F(WebViewTest, ALimitFinishesAPageThatNeverLoadsAndAnErrorFinishesAtOnce)
{
    view->Open("https://vesk.example/slow", {}, {}, 0.0f, 5.0f);
    eng.StepFrames(2);
    // With the two frames before it this makes 296 frames, or 4.93 s; the next 12 lead to 5.13 s
    // and past the limit.
    Run(4.9);
    EXPECT_FALSE(view->IsPageFinished());
    Run(0.2);
    EXPECT_TRUE(view->IsPageFinished());

    // A second view is used because the first has already finished. No frame runs between the
    // error and the check, so the error itself must finish the page.
    auto* other = engine::CreateObject("Other")->AddComponent<WebView>();
    other->Open("https://vesk.example/broken", {}, {}, 0.0f, 5.0f);
    eng.StepFrames(2);
    other->RaisePageError(-2, "host not found");
    EXPECT_TRUE(other->IsPageFinished());
}

TEST_F(WebViewTest, ExtLinksRestoreOnlyTheirFirstSchemeSeparatorAndOpenOnlyWebAddresses)
{
    view->Open("https://vesk.example/news");
    eng.StepFrames(2);
    struct Case {
        const char* raw;
        const char* opened; // nullptr: refused
    };
    const Case cases[] = {
        {"ext://https//a.b/x//y", "https://a.b/x//y"},
        {"ext://http//a.b", "http://a.b"},
        {"ext://https//a.b/?next=https//c.d", "https://a.b/?next=https//c.d"},
        {"ext://javascript//alert(1)", nullptr},
        {"ext://file///etc/passwd", nullptr},
        {"ext://intent//scan", nullptr},
        {"ext://a.b/x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        // ElementsAre compares the whole history, so the previous case's entry has to go first.
        UrlOpener::ClearHistory();
        view->RaiseMessage("ext", c.raw);
        if (c.opened) {
            EXPECT_THAT(UrlOpener::OpenedHistory(), ElementsAre(c.opened));
        } else {
            EXPECT_THAT(UrlOpener::OpenedHistory(), IsEmpty());
        }
        EXPECT_EQ(view->Native()->loadedUrl, "https://vesk.example/news") << "the page stays";
    }
}

TEST_F(WebViewTest, HelpAndUnknownSchemesChangeNothing)
{
    view->Open("https://vesk.example/news");
    eng.StepFrames(2);
    view->RaiseMessage("help", "help://contents");
    view->RaiseMessage("mailto", "mailto://x@y.z");
    // The text would make a web address under the ext scheme; the empty scheme name alone keeps it
    // from opening.
    view->RaiseMessage("", "https//a.b");
    EXPECT_THAT(UrlOpener::OpenedHistory(), IsEmpty());
    // An empty refused list shows that these messages are ignored, not tried and turned down.
    EXPECT_THAT(UrlOpener::RefusedHistory(), IsEmpty());
    EXPECT_EQ(view->Native()->loadedUrl, "https://vesk.example/news");
}

TEST_F(WebViewTest, BackReturnsToThePreviousPageAndItsStartIsNoNewPage)
{
    view->Open("https://vesk.example/a");
    eng.StepFrames(2);
    EXPECT_FALSE(view->CanGoBack());
    view->RaisePageStarted("https://vesk.example/b");
    EXPECT_TRUE(view->CanGoBack());
    view->GoBack();
    // The native view reports a start for the page it went back to as well. If that counted as a
    // new page, CanGoBack would be true again below.
    view->RaisePageStarted("https://vesk.example/a");
    EXPECT_EQ(view->Native()->loadedUrl, "https://vesk.example/a");
    EXPECT_FALSE(view->CanGoBack());
}

TEST_F(WebViewTest, ShouldCloseForgetsTheViewAndRunsTheCloseActionOnce)
{
    int closed = 0;
    view->Open("https://vesk.example/a", [&closed] { ++closed; });
    eng.StepFrames(2);
    view->SetHeaderField("X-Lang", "en");
    EXPECT_EQ(view->Native()->headers.at("X-Lang"), "en");
    view->RaiseShouldClose();
    // The repeated event finds the view already forgotten, so the counter must stay at 1.
    view->RaiseShouldClose();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view->Native(), nullptr);
    EXPECT_FALSE(view->IsShowing());
    // There is no native view any more; these three calls only have to return.
    view->GoBack();
    view->SetHeaderField("X", "y");
    view->Close();
}

} // namespace
