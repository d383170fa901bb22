#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "input_windows_test.moc"
