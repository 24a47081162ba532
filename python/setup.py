"""Builds hopwise._hopwise from this directory and the library's sources
next to it (../src, ../include); no network, no other dependency:

    /usr/bin/python3 -m pip install --no-build-isolation ./python

A source distribution carries those sources in _library/, so that it builds
on its own.
"""
import os
import re
import shutil
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
VENDORED = HERE / "_library"
IN_TREE = not VENDORED.is_dir()
ROOT = HERE.parent if IN_TREE else VENDORED
# What the build reads of the library, from ROOT.
LIBRARY_FILES = ["CMakeLists.txt", "LICENSE", "cmake/version.h.in", "include", "src"]


def library_sources():
    """The sources of the library target, as src/CMakeLists.txt lists them."""
    text = (ROOT / "src" / "CMakeLists.txt").read_text()
    match = re.search(r"add_library\(hopwise\s+([^)]*)\)", text)
    if not match:
        raise RuntimeError("no add_library(hopwise ...) in src/CMakeLists.txt")
    return match.group(1).split()


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"project\(hopwise\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    if not match:
        raise RuntimeError("no project(hopwise VERSION ...) in CMakeLists.txt")
    return match.groups()


class Sdist(sdist):
    """Copies the library's files into the distribution's _library/."""

    def make_release_tree(self, base_dir, files):
        # The library's sources and the egg-info, which lie outside this
        # folder, are listed as "../..."; linked into the release tree as
        # such they would land in the project beside it.
        files = [name for name in files if not os.path.normpath(name).startswith("..")]
        super().make_release_tree(base_dir, files)
        for name in LIBRARY_FILES:
            source = ROOT / name
            target = Path(base_dir) / "_library" / name
            target.parent.mkdir(parents=True, exist_ok=True)
            if source.is_dir():
                shutil.copytree(source, target, dirs_exist_ok=True)
            else:
                shutil.copy2(source, target)


class BuildExt(build_ext):
    """Writes hopwise/version.h from CMake's template first, as CMake does,
    and compiles every time: distutils does not see a changed header."""

    def finalize_options(self):
        super().finalize_options()
        self.force = True

    def run(self):
        major, minor, patch = project_version()
        template = (ROOT / "cmake" / "version.h.in").read_text()
        header = (template.replace("@PROJECT_VERSION_MAJOR@", major)
                  .replace("@PROJECT_VERSION_MINOR@", minor)
                  .replace("@PROJECT_VERSION_PATCH@", patch)
                  .replace("@PROJECT_VERSION@", "%s.%s.%s" % (major, minor, patch)))
        generated = Path(self.build_temp).resolve() / "include"
        (generated / "hopwise").mkdir(parents=True, exist_ok=True)
        (generated / "hopwise" / "version.h").write_text(header)
        for ext in self.extensions:
            ext.include_dirs.insert(0, str(generated))
        super().run()

    def build_extensions(self):
        if self.compiler.compiler_type == "msvc":
            flags = ["/std:c++17", "/EHsc"]
        else:
            flags = ["-std=c++17", "-fvisibility-inlines-hidden"]
            # Before 3.9 PyMODINIT_FUNC gives the init function no
            # visibility of its own.
            if sys.version_info >= (3, 9):
                flags.append("-fvisibility=hidden")
        for ext in self.extensions:
            ext.extra_compile_args = flags + ext.extra_compile_args
        super().build_extensions()

    def build_extension(self, ext):
        # Compiled from absolute paths, the objects of ../src stay under the
        # build folder; the metadata keeps the relative ones.
        relative = ext.sources
        ext.sources = [str((HERE / source).resolve()) for source in relative]
        try:
            super().build_extension(ext)
        finally:
            ext.sources = relative


BUILD_OPTIONS = {}
if IN_TREE:
    (ROOT / "build" / "python-setup").mkdir(parents=True, exist_ok=True)
    BUILD_OPTIONS = {
        "build": {"build_base": str(ROOT / "build" / "python-setup")},
        "egg_info": {"egg_base": os.path.relpath(ROOT / "build" / "python-setup", HERE)},
    }

setup(
    version=".".join(project_version()),
    packages=["hopwise"],
    package_data={"hopwise": ["py.typed", "*.pyi"]},
    ext_modules=[
        Extension(
            "hopwise._hopwise",
            sources=["src/module.cpp"] + [
                os.path.relpath(ROOT / "src" / name, HERE) for name in library_sources()],
            include_dirs=[str(ROOT / "include"), str(ROOT / "src")],
            define_macros=[("HOPWISE_SIMD", "1")],
            language="c++",
        )
    ],
    cmdclass={"build_ext": BuildExt, "sdist": Sdist},
    # In the tree, builds go to the project's build folder, which git ignores.
    options=BUILD_OPTIONS,
)
