"""Reads a DXF file strictly with ezdxf and prints its texts and the audit's error count."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
texts = sorted(e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT')
print('texts', ' '.join(texts))
print('audit errors', len(doc.audit().errors))
