// The yardstick for rotaglen-cli as a process: the least a C++ program built here can cost, with
// the same compiler, flags and standard library, writing one line through iostream.

#include <iostream>

int main()
{
    std::cout << "hello, world\n";
    return 0;
}
