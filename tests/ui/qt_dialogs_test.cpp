#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "qt_dialogs_test.moc"
