#include "PlatformServices.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace qmt_platform;

TEST(PlatformServices, OnlyWebLinksAreOpened)
{
    struct Case
    {
        const char* link;
        bool allowMailto;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/page?x=1", false, true},
        {"  http://example.com  ", false, true},
        {"HTTPS://EXAMPLE.COM", false, true},
        {"file:///etc/passwd", false, false},
        {"/usr/bin/xterm", false, false},
        {"javascript:alert(1)", false, false},
        {"https://", false, false},
        {"mailto:planner@example.com", false, false},
        {"mailto:planner@example.com", true, true},
        {"", true, false},
    };
    for (const Case& c : cases) {
        QStringList opened;
        PlatformServices fake;
        fake.openUrl = [&](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        CScopedServices scope(fake);
        EXPECT_EQ(OpenLink(QString::fromUtf8(c.link), c.allowMailto), c.opened) << c.link;
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.link;
    }
}

TEST(PlatformServices, ScopedServicesReplaceAndRestore)
{
    const QDateTime fixed(QDate(2026, 3, 1), QTime(8, 30));
    {
        PlatformServices fake;
        fake.now = [&] { return fixed; };
        fake.chooseFile = [](const FileChooserRequest& r) {
            return r.save ? QStringLiteral("/tmp/out.csv") : QString();
        };
        fake.chooseColor = [](QWidget*, const QColor&) { return QColor(Qt::red); };
        CScopedServices scope(fake);
        EXPECT_EQ(CurrentDateTime(), fixed);
        EXPECT_EQ(ChooseFile({nullptr, {}, {}, {}, true}), QStringLiteral("/tmp/out.csv"));
        EXPECT_TRUE(ChooseFile({}).isEmpty());
        EXPECT_EQ(ChooseColor(nullptr, Qt::blue), QColor(Qt::red));
    }
    EXPECT_NE(CurrentDateTime(), fixed);
}
