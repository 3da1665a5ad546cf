# 32-bit x86 with Debian's multilib compilers (g++-multilib): where long and
# pointers are 32 bits, as on i386, armhf and in the browser.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_FIND_ROOT_PATH /usr/lib/i386-linux-gnu)
