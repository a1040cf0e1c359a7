MESHODI.COM of Meshwell Client 1.1: a sample file of the Corvane sample inventory.
