/*
 * Hands the arguments after the program name to resource_tool::run and returns its status.
 */
#include "tools/resource-tool/ResourceTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return resource_tool::run(args, std::cout, std::cerr);
}
