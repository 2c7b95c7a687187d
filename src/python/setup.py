"""Builds the mintid wheel: the package in mintid/ and its C extension, mintid._mintid, over
the reader's C++ sources. CMake (cmake/python.cmake) runs it with the build backend, in a copy
of this folder, and names in the environment what only it knows: MINTID_SOURCE_DIR (the
project), MINTID_SOURCES (the reader's sources, separated by ':'), MINTID_VERSION and
MINTID_PLATFORM_TAG (the wheel's platform tag)."""
import glob
import os

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

root = os.environ["MINTID_SOURCE_DIR"]
# Relative to this folder, as setuptools wants them.
sources = [os.path.relpath(os.path.join(root, source)) for source in os.environ["MINTID_SOURCES"].split(":") if source]

# As the other extensions: hardened as Debian hardens its packages, no build path in the
# binary, the C++ runtime inside and hidden, only the module's entry point exported.
compile_args = ["-O3", "-fvisibility=hidden", "-fstack-protector-strong", "-fstack-clash-protection",
                "-fcf-protection", "-D_FORTIFY_SOURCE=2", "-Wformat", "-Werror=format-security", "-Wall", "-Wextra",
                "-ffunction-sections", "-fdata-sections",
                f"-ffile-prefix-map={root}=.", f"-ffile-prefix-map={os.getcwd()}=."]
# Only what is called is linked (the C++ runtime's parts that would need a glibc newer than
# 2.34 are not), and only the entry point is exported.
link_args = ["-static-libstdc++", "-static-libgcc", "-Wl,--exclude-libs,ALL", "-Wl,-z,relro,-z,now",
             "-Wl,--gc-sections", "-Wl,--as-needed", "-Wl,--version-script=exports.map", "-s"]


class BuildExt(build_ext):
    """Compiles C++ as C++20 and the one C file (the stand-in for _dl_find_object) as C."""

    def build_extensions(self):
        compile_one = self.compiler._compile

        def compile_with_language(obj, src, ext, cc_args, extra_postargs, pp_opts):
            if src.endswith(".cpp"):
                extra_postargs = extra_postargs + ["-std=c++20"]
            compile_one(obj, src, ext, cc_args, extra_postargs, pp_opts)

        self.compiler._compile = compile_with_language
        super().build_extensions()


setup(
    version=os.environ["MINTID_VERSION"],
    packages=["mintid"],
    package_data={"mintid": ["py.typed", "*.pyi"]},
    ext_modules=[Extension(
        "mintid._mintid",
        sources=sorted(glob.glob("extension/*.cpp")) + sources,
        include_dirs=[".", os.path.join(root, "src")],
        define_macros=[("Py_LIMITED_API", "0x03090000")],
        py_limited_api=True,
        extra_compile_args=compile_args,
        extra_link_args=link_args,
        language="c++",
    )],
    cmdclass={"build_ext": BuildExt},
    options={
        "bdist_wheel": {"py_limited_api": "cp39", "plat_name": os.environ["MINTID_PLATFORM_TAG"]},
        "build_ext": {"parallel": 2},
    },
)
