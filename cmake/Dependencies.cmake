# Every library comes from Debian packages installed by `make deps`.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CLI11 CONFIG REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)
# Sound: OpenAL Soft mixes and plays; libvorbis decodes and encodes Ogg Vorbis.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
# OpenGL ES 3 and EGL from the system (Mesa gives a software rasteriser without a GPU).
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
# Debian's package exports the compiled library as TinyGLTF::TinyGLTF.
find_package(TinyGLTF CONFIG REQUIRED)
if(DRAGRACE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DRAGRACE_BENCH)
  find_package(benchmark REQUIRED)
endif()
