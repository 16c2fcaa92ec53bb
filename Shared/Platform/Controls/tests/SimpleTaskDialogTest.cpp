/*
 * Checks how the dialog builds its content from a template and a service's text, and which links a
 * click may open. The first half reads the content of one dialog; the second clicks links while a
 * replaced openUrl records what gets through.
 */
#include "SimpleTaskDialog.h"

#include "ControlsTestSupport.h"
#include "PlatformServices.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace qmt_platform;

namespace {

TEST(SimpleTaskDialog, ContentAndLinks)
{
    ControlsApp();
    const CSimpleTaskDialog dialog(
        QStringLiteral("Failed: {custom}\nSee <a href=\"{homepage_url}\">our page</a>."),
        QStringLiteral("<b>x</b> & {homepage_url}"));
    const QString content = dialog.GetContent();
    // The service's text is plain: escaped, and its placeholder not replaced.
    EXPECT_TRUE(
        content.startsWith(QStringLiteral("Failed: &lt;b&gt;x&lt;/b&gt; &amp; {homepage_url}<br>See <a")))
        << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("<b>")));

    std::vector<QUrl> opened;
    PlatformServices services = Services();
    services.openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // From here to the end of the test the copy with the recording openUrl is in force, so no
    // browser starts.
    CScopedServices scoped(services);
    CSimpleTaskDialog links(QStringLiteral("x"), QString());
    EXPECT_TRUE(links.OnHyperlinkClick(QStringLiteral("https://example.org/help")));
    // The scheme counts as written: of these four links only the one with lower-case https opens.
    EXPECT_FALSE(links.OnHyperlinkClick(QStringLiteral("HTTPS://example.org/help")));
    EXPECT_FALSE(links.OnHyperlinkClick(QStringLiteral("mailto:help@example.org")));
    EXPECT_FALSE(links.OnHyperlinkClick(QStringLiteral("file:///etc/passwd")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://example.org/help"));
}

} // namespace
