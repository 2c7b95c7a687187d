"""The Python examples of the README, docs/python.md and docs/making.md, run as doctests with the package
installed from the wheel, in a folder that holds the files they name."""
import doctest
import os
import shutil

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


@pytest.mark.parametrize("page", ["README.md", "docs/python.md", "docs/making.md"])
def test_the_examples_of_the_page_run(page, tmp_path, monkeypatch):
    pytest.importorskip("pandas")
    fixtures = os.path.join(ROOT, "tests", "docs", "fixtures")
    for name in os.listdir(fixtures):
        shutil.copy(os.path.join(fixtures, name), tmp_path)
    monkeypatch.chdir(tmp_path)
    failed, tried = doctest.testfile(os.path.join(ROOT, page), module_relative=False, encoding="utf-8",
                                     optionflags=doctest.NORMALIZE_WHITESPACE)
    assert tried > 0, f"{page} shows no Python example"
    assert failed == 0, f"{failed} of the {tried} examples of {page} failed (above)"
