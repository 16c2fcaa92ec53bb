// A program that claims the single-instance guard, for the tests that start
// it twice. Arguments: folder, name, then the arguments to hand over.
// Prints "first" and waits for a hand-over (then prints "activated" and each
// argument on a line of its own), or prints "second" and ends with code 3.

#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    CSingleInstanceGuard guard(args[2], args[1]);
    if (guard.Claim(args.mid(3)) == CSingleInstanceGuard::Role::Second) {
        std::printf("second %s\n", guard.HandedOver() ? "handed-over" : "not-handed-over");
        return 3;
    }
    QObject::connect(&guard, &CSingleInstanceGuard::ActivationRequested, &app,
                     [&app](const QStringList& received) {
                         std::printf("activated\n");
                         for (const QString& argument : received)
                             std::printf("%s\n", argument.toUtf8().constData());
                         std::fflush(stdout);
                         app.exit(0);
                     });
    std::printf("first\n");
    std::fflush(stdout);
    return app.exec();
}
