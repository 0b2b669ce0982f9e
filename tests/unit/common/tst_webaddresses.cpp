#include "common/WebAddresses.h"

#include <QTest>

class WebAddressesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlySecureAddressesWithAHost_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("website") << "https://quorvane.org" << true;
        QTest::newRow("with path and query")
            << "https://www.paypal.com/donate/?hosted_button_id=ABC123" << true;
        QTest::newRow("plain http") << "http://quorvane.org" << false;
        QTest::newRow("another scheme") << "javascript:alert(1)" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///donate" << false;
        QTest::newRow("user info") << "https://user:secret@quorvane.org" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not an address") << "https://exa mple.org" << false;
    }
    void onlySecureAddressesWithAHost() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const std::optional<QUrl> url = WebAddresses::parseSecureAddress(text);
        QCOMPARE(url.has_value(), accepted);
        if (accepted) {
            QCOMPARE(url->toString(), text);
        }
    }

    void theBuiltInAddressesAreSecure() {
        for (const std::optional<QUrl>& address :
             {WebAddresses::website(), WebAddresses::coffeePage(), WebAddresses::donationPage()}) {
            QVERIFY(address.has_value());
            QCOMPARE(address->scheme(), u"https"_qs);
        }
        QCOMPARE(WebAddresses::donationPage()->path(), u"/donate/"_qs);
        QVERIFY(WebAddresses::donationPage()->query().startsWith(u"hosted_button_id="_qs));
    }
};

QTEST_APPLESS_MAIN(WebAddressesTest)
#include "tst_webaddresses.moc"
