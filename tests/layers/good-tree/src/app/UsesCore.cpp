#include <QTimer>
#include <QString>
