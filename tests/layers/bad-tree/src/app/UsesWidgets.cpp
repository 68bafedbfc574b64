#include <QTimer>
#include <QPushButton>
