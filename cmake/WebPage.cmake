# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# The browser build (Emscripten). Included before any target exists, so that
# the size options reach every object of the build.
#
# A visitor downloads the page on every first visit, so everything is built
# for size: -Oz, and link-time optimisation across our code and SDL (which
# scripts/build-web.sh builds the same way). The figure does not depend on
# it: -ffp-contract=off keeps each floating-point rounding step.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

# The Closure Compiler takes Emscripten's JavaScript from 27 KB to 17 KB
# gzipped; it comes from npm, pinned in tools/minify (npm ci there), a native
# build of the version this Emscripten was made with.
# Emscripten finds it through EM_CLOSURE_COMPILER, set for the link alone.
# Looked for on every configure, not cached: a tree configured before the
# packages moved to tools/minify holds their old path in its cache, which
# npm ci has since emptied, and that entry would stop the search.
unset(VELMORA6_CLOSURE_COMPILER CACHE)
find_program(VELMORA6_CLOSURE_COMPILER google-closure-compiler
  HINTS ${PROJECT_SOURCE_DIR}/tools/minify/node_modules/.bin NO_DEFAULT_PATH NO_CACHE)
if(NOT VELMORA6_CLOSURE_COMPILER)
  message(FATAL_ERROR "The browser build needs the Closure Compiler: run `npm ci` in tools/minify "
    "(scripts/build-web.sh does).")
endif()

# Makes TARGET (an executable of the program or of its benchmarks) a page:
# the template packaging/web/index.html with the program's script in it, as
# TARGET's output name .html beside a .js and a .wasm, or with SINGLE_FILE as
# one .html that holds all three.
function(velmora6_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SINGLE_FILE" "" "")
  set(shell ${PROJECT_SOURCE_DIR}/packaging/web/index.html)
  # In a page, SDL_Delay must hand control back to the browser between frames;
  # with asyncify it sleeps through emscripten_sleep, and so does SDL's GL
  # swap (a zero sleep, reached through two function pointers), so that the
  # program's own loops stay unchanged. Asyncify instruments only the
  # functions that can be on the stack then, named (with wildcards, since
  # inlining varies) in web-asyncify-only.txt: main and our own code down to
  # SDL_Delay and SDL_RenderPresent, and SDL's functions from there to its
  # sleeps. Inlining may leave some of these names out of the build, and
  # binaryen then warns that it found none such: that is expected. A function
  # on those paths missing from the list shows as a page that stops after its
  # first frame (the browser tests see that). Instrumenting all that could
  # sleep made the WebAssembly 60 % larger (95 KB against 73 KB gzipped).
  set(only ${PROJECT_SOURCE_DIR}/cmake/web-asyncify-only.txt)
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_ONLY=@${only}
    -sENVIRONMENT=web
    # What the page's template hands the program.
    "-sINCOMING_MODULE_JS_API=[canvas,print,printErr,onAbort,locateFile]"
    # The program allocates once: the small allocator will do.
    -sMALLOC=emmalloc
    --closure 1
    --shell-file ${shell}
    # Debian's Emscripten would ask for htmlmin, which Debian lacks; the
    # template is small as it is.
    -sMINIFY_HTML=0
    $<$<BOOL:${arg_SINGLE_FILE}>:-sSINGLE_FILE>)
  set_target_properties(${target} PROPERTIES
    SUFFIX .html
    LINK_DEPENDS "${shell};${only}"
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${VELMORA6_CLOSURE_COMPILER}")
endfunction()
