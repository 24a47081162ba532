"""hopwise for Conan 2, built from the tree this recipe lies in
(conan create packaging/conan). A recipe in a registry fetches a release
instead, in source(), once there is one."""

import os

from conan import ConanFile
from conan.tools.build import check_min_cppstd
from conan.tools.cmake import CMake, CMakeToolchain, cmake_layout
from conan.tools.files import copy, rmdir


class HopwiseConan(ConanFile):
    name = "hopwise"
    version = "0.1.0"
    license = "MIT"
    description = "Path conversion between absolute and relative form"
    topics = ("path", "relative-path", "filesystem")
    package_type = "library"
    settings = "os", "arch", "compiler", "build_type"
    options = {"shared": [True, False], "fPIC": [True, False], "tools": [True, False]}
    default_options = {"shared": False, "fPIC": True, "tools": False}

    # What a build of the library and the command reads: no tests.
    _source_files = ("CMakeLists.txt", "LICENSE", "CHANGELOG.md", "cmake/*", "include/*",
                     "src/*", "apps/*")

    def export_sources(self):
        tree = os.path.join(self.recipe_folder, "..", "..")
        for pattern in self._source_files:
            copy(self, pattern, src=tree, dst=self.export_sources_folder)

    def config_options(self):
        if self.settings.os == "Windows":
            del self.options.fPIC

    def configure(self):
        if self.options.shared:
            self.options.rm_safe("fPIC")

    def validate(self):
        check_min_cppstd(self, 17)

    def layout(self):
        cmake_layout(self)

    def generate(self):
        toolchain = CMakeToolchain(self)
        toolchain.cache_variables["BUILD_TESTING"] = False
        toolchain.cache_variables["HOPWISE_BUILD_PROGRAMS"] = False
        toolchain.cache_variables["HOPWISE_BUILD_TOOLS"] = bool(self.options.tools)
        toolchain.cache_variables["HOPWISE_WARNINGS"] = False
        toolchain.generate()

    def build(self):
        cmake = CMake(self)
        cmake.configure()
        cmake.build()

    def package(self):
        copy(self, "LICENSE", src=self.source_folder,
             dst=os.path.join(self.package_folder, "licenses"))
        CMake(self).install()
        # Conan writes the consumers' CMake and pkg-config files itself.
        rmdir(self, os.path.join(self.package_folder, "lib", "cmake"))
        rmdir(self, os.path.join(self.package_folder, "lib", "pkgconfig"))

    def package_info(self):
        self.cpp_info.set_property("cmake_file_name", "hopwise")
        self.cpp_info.set_property("cmake_target_name", "hopwise::hopwise")
        self.cpp_info.set_property("pkg_config_name", "hopwise")
        # The CMake build's HOPWISE_DEBUG_POSTFIX.
        self.cpp_info.libs = ["hopwised" if self.settings.build_type == "Debug" else "hopwise"]
        if self.options.shared and self.settings.os == "Windows":
            self.cpp_info.defines = ["HOPWISE_SHARED"]
