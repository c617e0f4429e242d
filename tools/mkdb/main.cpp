// merovin-mkdb: writes a demo database for Merovin to look at.
#include <iostream>

#include "mkdb/Cli.h"

int main(int argc, char** argv) { return merovin::mkdb::RunMkdb(argc, argv, std::cout, std::cerr); }
