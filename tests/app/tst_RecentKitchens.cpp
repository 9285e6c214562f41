#include "app/ui/KitchenChoiceDialog.h"
#include "app/ui/RecentKitchens.h"

#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

DataLocations directory(const QString& dir)
{
    return DataLocations::resolve({u"--data"_s, dir}, QString());
}

DataLocations server(const QString& url, const QString& kitchen)
{
    return DataLocations::resolve({u"--data"_s, u"/srv/DATA"_s, u"--server"_s, url, u"--kitchen"_s, kitchen},
                                  QString());
}

} // namespace

class tst_RecentKitchens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The last kitchen first, each once, the oldest dropped past the limit, and a server address with a
    // password never written to the settings file; read back by a new settings object.
    void rememberedInTheirOrder()
    {
        QTemporaryDir home;
        const QString file = home.filePath(u"kuhnemer.conf"_s);
        {
            QSettings settings(file, QSettings::IniFormat);
            RecentKitchens recent(settings);
            for (int i = 1; i <= RecentKitchens::kept + 1; ++i)
                recent.remember(directory(u"/kitchens/%1/DATA"_s.arg(i)));
            recent.remember(server(u"host=office dbname=chain"_s, u"cafe"_s));
            recent.remember(directory(u"/kitchens/5/DATA"_s));
            recent.remember(server(u"postgresql://cook:secret@office/chain"_s, u"cafe"_s));
        }
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(!written.readAll().contains("secret"));

        QSettings settings(file, QSettings::IniFormat);
        const QList<RecentKitchen> kitchens = RecentKitchens(settings).list();
        QStringList labels;
        for (const RecentKitchen& kitchen : kitchens)
            labels << kitchen.label();
        QCOMPARE(labels, (QStringList{u"/kitchens/5/DATA"_s, u"cafe на сервере host=office dbname=chain"_s,
                                      u"/kitchens/9/DATA"_s, u"/kitchens/8/DATA"_s, u"/kitchens/7/DATA"_s,
                                      u"/kitchens/6/DATA"_s, u"/kitchens/4/DATA"_s, u"/kitchens/3/DATA"_s}));
        // The server kitchen opens again as it was named.
        const DataLocations again = DataLocations::resolve(kitchens[1].arguments(), QString());
        QCOMPARE(again.server, u"host=office dbname=chain"_s);
        QCOMPARE(again.kitchen, u"cafe"_s);
        QCOMPARE(again.culinar, u"/srv/DATA"_s);
    }

    // The start offers the kitchen found as usual first and the last one opened chosen; only a kitchen
    // besides the one found is worth the question.
    void offeredAtStart()
    {
        const RecentKitchen found{u"/home/cook/DATA"_s, {}, {}};
        const RecentKitchen cafe{u"/srv/DATA"_s, u"host=office"_s, u"cafe"_s};
        QVERIFY(!KitchenChoiceDialog::worthAsking(found, {}));
        QVERIFY(!KitchenChoiceDialog::worthAsking(found, {found}));
        QVERIFY(KitchenChoiceDialog::worthAsking(found, {found, cafe}));

        KitchenChoiceDialog dialog(found, {cafe, found});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.list()->count(), 2);
        QCOMPARE(dialog.list()->item(0)->text(), u"/home/cook/DATA (по умолчанию)"_s);
        QCOMPARE(dialog.list()->currentRow(), 1);
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), std::optional(cafe));
    }
};

QTEST_MAIN(tst_RecentKitchens)
#include "tst_RecentKitchens.moc"
