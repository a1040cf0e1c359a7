NGW.COM of Northgate Windowing 3.1: a sample file of the Corvane sample inventory.
