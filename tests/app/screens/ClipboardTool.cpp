// The screen tests' window on the desktop clipboard, as a second program on the same X server sees it:
//   qv_screen_clipboard text             prints the clipboard's plain text (a message box copies its text)
//   qv_screen_clipboard formats          prints the clipboard's MIME types, one a line
//   qv_screen_clipboard offer TYPE FILE  owns the clipboard with FILE's bytes under TYPE until another
//                                        program takes it over or 60 seconds pass; prints "ready" once it
//                                        owns it
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (args.size() == 2 && args[1] == "text") {
    std::fputs(clipboard->text().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (args.size() == 2 && args[1] == "formats") {
    if (const QMimeData* data = clipboard->mimeData())
      for (const QString& format : data->formats())
        std::printf("%s\n", format.toLocal8Bit().constData());
    return 0;
  }
  if (args.size() == 4 && args[1] == "offer") {
    QFile file(args[3]);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "qv_screen_clipboard: cannot read %s\n", argv[3]);
      return 2;
    }
    auto* data = new QMimeData;
    data->setData(args[2], file.readAll());
    clipboard->setMimeData(data);
    // Taken over by another owner: this program's part is done.
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [&app, clipboard] {
      if (!clipboard->ownsClipboard())
        app.quit();
    });
    QTimer::singleShot(60000, &app, &QGuiApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
  }
  std::fprintf(stderr, "usage: qv_screen_clipboard text | formats | offer TYPE FILE\n");
  return 2;
}
