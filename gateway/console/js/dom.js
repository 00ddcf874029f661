// Small helpers that build elements from text only: nothing the service sends is ever
// parsed as HTML.

export function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'className')
      node.className = value;
    else if (name.startsWith('on'))
      node.addEventListener(name.slice(2), value);
    else
      node.setAttribute(name, value);
  }
  for (const child of children) {
    if (child === null || child === undefined)
      continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

export function replaceChildren(node, children) {
  node.replaceChildren(...children.filter((child) => child !== null && child !== undefined));
}

function shown(value) {
  if (value === null || value === undefined)
    return '—';
  if (typeof value === 'boolean')
    return value ? 'yes' : 'no';
  return /^\d{5,}$/.test(String(value)) ? number(value) : String(value);
}

export function definitionList(list, pairs) {
  replaceChildren(list, pairs.flatMap(([term, value]) => [element('dt', {}, term), element('dd', {}, shown(value))]));
  if (pairs.length === 0)
    list.append(element('dt', {}, 'nothing reported'), element('dd', {}, '—'));
}

// The register counts time in seconds since 1970, the service in milliseconds. Shown the
// Russian way, dd.mm.yyyy HH:MM, whatever the browser's language.
export function localTime(seconds) {
  const date = new Date(Number(seconds) * 1000);
  if (Number.isNaN(date.getTime()))
    return String(seconds);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${date.getFullYear()} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

// A number kept on one line: serials, signs and amounts never break between digits.
export function number(value) {
  return value === null || value === undefined || value === '' ? '' : element('span', { className: 'number' }, value);
}

// A table cell that names its column, for the narrow screen where each row stands as a card.
export function cell(column, attributes, ...children) {
  return element('td', { ...attributes, 'data-label': column }, ...children);
}

export function setOutcome(node, good, ...lines) {
  node.classList.toggle('good', good === true);
  node.classList.toggle('bad', good === false);
  replaceChildren(node, lines.map((line) => (line instanceof Node ? line : element('p', {}, line))));
}

export function problemText(error) {
  return error && error.message ? error.message : String(error);
}
