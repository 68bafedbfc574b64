// The program's entry: the application object, the command line, the data
// folders, then the program itself.
#include <QCoreApplication>
#include <QIcon>
#include <QStringList>
#include <cstdio>
#include <string>

#include "ui/main/FormAboutBox.h"
#include "ui/main/Program.h"
#include "ui/vcl/Application.h"

int main(int argc, char** argv) {
  // Qt needs the application object to exist before arguments() and applicationDirPath() are asked
  // below.
  vcl::Application app(argc, argv);
  app.setWindowIcon(QIcon(TFormAboutBox::Picture(64, 64)));
  vexo::ProgramOptions options;
  std::string error;
  // mid(1) drops the program's own name, so the parser sees just the user's arguments.
  if (!vexo::ParseProgramArguments(QCoreApplication::arguments().mid(1), options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    // Bad arguments end the program here with status 2, before the folders are looked up.
    return 2;
  }
  const vexo::ProgramFolders folders =
      vexo::FindProgramFolders(QCoreApplication::applicationDirPath(),
                               {QStringLiteral(VEXO_DATA_FROM_PROGRAM), QStringLiteral(VEXO_INSTALLED_DATA_FOLDER)});
  return vexo::RunProgram(app, options, folders);
}
